// trelbick-sim, built with the Chromium engine: the tool's main job on a simulated Edge, or with
// --engine chromium on the scenario's page in headless Chromium.
#include <iostream>

#include "chromium_engine.h"
#include "sim_command.h"

#ifndef TRELBICK_PAGE_SERVER
#define TRELBICK_PAGE_SERVER "tools/engine/page_server.py"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto start = [](const trel::simcmd::Scenario& scenario, const trel::page::PageIds& ids,
                  std::ostream& err) {
    return trel::engine::StartChromiumEngine(scenario, ids, TRELBICK_PAGE_SERVER, err);
  };
  return trel::simcmd::RunSimCommand(args, std::cout, std::cerr, start);
}
