#include "sim_command/sim_command.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sim_command/command_arguments.h"
#include "sim_command/page_trace_reader.h"
#include "sim_command/sample_scenario.h"
#include "sim_command/scenario.h"
#include "sim_command/scenario_run.h"
#include "sim_command/trace_scenario.h"

namespace trel::simcmd {
namespace {

// Reads a whole input file; false with one line on `err` when it is a folder or cannot be read.
bool ReadInput(const std::string& path, std::string& text, std::ostream& err) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    err << path << ": is a folder, not a file\n";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err << path << ": cannot be read\n";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

// --scenario-from-trace: reads a recorded trace and writes the scenario that replays it.
int ScenarioFromTraceCommand(const std::string& trace_path, const std::string& out_path,
                             std::ostream& out, std::ostream& err) {
  std::string text;
  if (!ReadInput(trace_path, text, err)) return 2;
  std::string error;
  const auto trace = ReadPageTrace(text, error);
  if (!trace) {
    err << trace_path << ":" << error << "\n";
    return 2;
  }
  std::ofstream file(out_path, std::ios::binary | std::ios::trunc);
  file << ScenarioFromTrace(*trace);
  file.close();
  if (!file) {
    err << out_path << ": cannot be written\n";
    return 2;
  }
  out << "scenario: " << out_path << " (" << trace->presses.size() << " presses)\n";
  return 0;
}

// What a run reads: its scenario and the page's identifiers.
struct Inputs {
  Scenario scenario;
  std::string source;  // how the transcript names the scenario
  page::PageIds ids;
  int ids_count = 0;
};

// Reads the scenario (or takes the built-in sample) and the identifiers file; nothing, with one
// line on `err`, when either is bad.
std::optional<Inputs> ReadInputs(const Options& opt, std::ostream& err) {
  Inputs in;
  std::string text;
  if (opt.scenario.empty()) {
    text = SampleScenario();
    in.source = "the built-in sample";
  } else {
    if (!ReadInput(opt.scenario, text, err)) return std::nullopt;
    in.source = opt.scenario;
  }
  std::string error;
  auto scenario = ReadScenario(
      text, error,
      opt.scenario.empty() ? "." : std::filesystem::path(opt.scenario).parent_path().string());
  if (!scenario) {
    err << (opt.scenario.empty() ? "sample" : opt.scenario) << ":" << error << "\n";
    return std::nullopt;
  }
  in.scenario = std::move(*scenario);
  if (opt.page_ids.empty()) return in;
  std::string ids_text;
  if (!ReadInput(opt.page_ids, ids_text, err)) return std::nullopt;
  page::PageIdsError ids_error;
  if (!page::ReadPageIds(ids_text, in.ids, in.ids_count, ids_error)) {
    err << opt.page_ids << ":" << ids_error.line << ":" << ids_error.column << ": "
        << ids_error.message << "\n";
    return std::nullopt;
  }
  return in;
}

// Makes sure of every place the command writes to before anything runs: the report's folder, the
// Documents folder (made when missing), and opens the report; false with one line on `err`.
bool PrepareOutputs(const Options& opt, std::ofstream& report, std::ostream& err) {
  std::error_code ec;
  if (!opt.report.empty()) {
    const auto folder = std::filesystem::absolute(opt.report, ec).parent_path();
    if (!std::filesystem::is_directory(folder, ec)) {
      err << opt.report << ": cannot be written (no folder " << folder.string() << ")\n";
      return false;
    }
  }
  std::filesystem::create_directories(opt.documents, ec);
  if (!std::filesystem::is_directory(opt.documents, ec)) {
    err << opt.documents << ": the Documents folder cannot be made\n";
    return false;
  }
  if (!opt.report.empty()) {
    report.open(opt.report, std::ios::binary | std::ios::trunc);
    if (!report) {
      err << opt.report << ": cannot be written\n";
      return false;
    }
  }
  return true;
}

}  // namespace

int RunSimCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const PageEngineStarter& start_engine) {
  const auto opt = ReadArguments(args, err);
  if (!opt) return 2;
  if (opt->mode == Options::Mode::Help) {
    out << kUsage << "\n";
    return 0;
  }
  if (opt->mode == Options::Mode::ScenarioFromTrace)
    return ScenarioFromTraceCommand(opt->trace_in, opt->scenario_out, out, err);
  auto inputs = ReadInputs(*opt, err);
  if (!inputs) return 2;
  std::ofstream report;
  if (!PrepareOutputs(*opt, report, err)) return 2;

  std::unique_ptr<PageEngine> engine;
  if (!opt->engine.empty()) {
    if (!start_engine) {
      err << "trelbick-sim: this build has no " << opt->engine
          << " engine: install the Debian packages libatspi2.0-dev pkg-config chromium "
             "at-spi2-core dbus-daemon dbus-bin openssl python3, then configure and build again\n";
      return 2;
    }
    engine = start_engine(inputs->scenario, inputs->ids, err);
    if (!engine) return 2;
  }
  std::error_code ec;
  RunSetup setup{.source = inputs->source,
                 .documents = std::filesystem::absolute(opt->documents, ec).string(),
                 .real_time = opt->real_time,
                 .trace = opt->trace,
                 .page_ids_file = opt->page_ids.empty()
                                      ? std::string()
                                      : std::filesystem::path(opt->page_ids).filename().string(),
                 .page_ids_count = inputs->ids_count,
                 .engine = engine.get()};
  ScenarioRun run(inputs->scenario, std::move(inputs->ids), setup);
  // A run stopped by an answer that did not fit its box is reported as far as it went.
  const int code = run.Run(out, err);
  if (report.is_open()) {
    report << run.Report();
    report.close();
    if (!report) {
      err << opt->report << ": cannot be written\n";
      return 2;
    }
  }
  return code;
}

}  // namespace trel::simcmd
