// The simulator command's arguments: what a run reads and writes, or a help request, or the
// conversion of a page transitions file into a scenario.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace trel::simcmd {

extern const char* const kUsage;

struct Options {
  enum class Mode { Run, Help, ScenarioFromTrace };
  Mode mode = Mode::Run;
  std::string scenario;  // empty: the built-in sample
  std::string documents = "trelbick-documents";
  std::string report;
  std::string page_ids;  // a page identifiers file
  bool real_time = false;
  std::string engine;  // "chromium": the page in a real browser; empty: the simulated page
  int trace = 0;       // presses to record instead of running the scenario's actions (0: none)
  // --scenario-from-trace: the page transitions file read and the scenario written.
  std::string trace_in;
  std::string scenario_out;
};

// The options `args` give; nothing, with one line and the usage on `err`, when they are wrong.
std::optional<Options> ReadArguments(const std::vector<std::string>& args, std::ostream& err);

}  // namespace trel::simcmd
