// trelbick-sim: the tool's main job on a simulated Edge and Google Photos library, or with
// --engine chromium on the scenario's page in headless Chromium (in a build with the engine).
#include <iostream>

#include "sim_command/built_in_engine.h"
#include "sim_command/sim_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto start_engine = trel::simcmd::BuiltInEngine(args);
  return trel::simcmd::RunSimCommand(args, std::cout, std::cerr, start_engine);
}
