// trelbick-sim: the tool's main job on a simulated Edge and Google Photos library.
#include <iostream>

#include "sim_command/sim_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return trel::simcmd::RunSimCommand(args, std::cout, std::cerr);
}
