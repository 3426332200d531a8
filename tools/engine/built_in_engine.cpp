// The Chromium engine as the built-in engine of `trelbick-sim`: --engine chromium runs on the
// scenario's page in headless Chromium.
#include "sim_command/built_in_engine.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "chromium_engine.h"
#include "process_registry.h"
#include "sim_command/command_arguments.h"

#ifndef TRELBICK_PAGE_SERVER
#define TRELBICK_PAGE_SERVER "tools/engine/page_server.py"
#endif

namespace trel::simcmd {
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
  const auto options = ReadArguments(args, ignored);
  if (!options || options->engine.empty() || options->report.empty()) return;
  std::error_code ec;
  engine::RegisterReport(std::filesystem::absolute(options->report, ec).string());
  engine::CleanUpOnSignals();
}

}  // namespace

PageEngineStarter BuiltInEngine(const std::vector<std::string>& args) {
  WatchTheReport(args);
  return [](const Scenario& scenario, const page::PageIds& ids, std::ostream& err) {
    return engine::StartChromiumEngine(scenario, ids, TRELBICK_PAGE_SERVER, err, ServerOptions());
  };
}

}  // namespace trel::simcmd
