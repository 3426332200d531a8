// trelbick-sim, built with the Chromium engine: the tool's main job on a simulated Edge, or with
// --engine chromium on the scenario's page in headless Chromium.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "chromium_engine.h"
#include "process_registry.h"
#include "sim_command/command_arguments.h"
#include "sim_command/sim_command.h"

#ifndef TRELBICK_PAGE_SERVER
#define TRELBICK_PAGE_SERVER "tools/engine/page_server.py"
#endif

namespace {

// TRELBICK_RECORD_DELAY_MS: the page server holds each deletion's record that long, as a busy
// machine may deliver it late (to try the report's wait for the record).
std::vector<std::string> ServerOptions() {
  const char* delay = std::getenv("TRELBICK_RECORD_DELAY_MS");
  if (!delay || !*delay) return {};
  return {"--record-delay-ms", std::to_string(std::atoi(delay))};
}

// A run on the engine stopped by a signal leaves a whole report or none.
void WatchTheReport(const std::vector<std::string>& args) {
  std::ostringstream ignored;
  const auto options = trel::simcmd::ReadArguments(args, ignored);
  if (!options || options->engine.empty() || options->report.empty()) return;
  std::error_code ec;
  trel::engine::RegisterReport(std::filesystem::absolute(options->report, ec).string());
  trel::engine::CleanUpOnSignals();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  WatchTheReport(args);
  auto start = [](const trel::simcmd::Scenario& scenario, const trel::page::PageIds& ids,
                  std::ostream& err) {
    return trel::engine::StartChromiumEngine(scenario, ids, TRELBICK_PAGE_SERVER, err,
                                             ServerOptions());
  };
  return trel::simcmd::RunSimCommand(args, std::cout, std::cerr, start);
}
