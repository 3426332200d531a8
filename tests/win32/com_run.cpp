// trelbick_com_run.exe SCENARIO REPORT: the tool's whole job on one scenario through the COM UI
// Automation backend, as trelbick.exe makes it, against the tests' own automation server (the
// simulated page behind real COM calls), with the simulated window answering as the scenario
// says. Writes the same report as trelbick-sim --report, for the differential test.
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/tool.h"
#include "sim/sim_window.h"
#include "sim_command/report.h"
#include "sim_command/sample_scenario.h"
#include "sim_command/scenario.h"
#include "win32/com_automation.h"
#include "win32/wide_text.h"
#include "win32/win_clock.h"
#include "win32/win_shell.h"
#include "win32/win_text.h"
#include "window/form_layout.h"

namespace {

using namespace trel;

// The real clock for waits and sleeps; the local time runs from the scenario's start, as the
// simulator's does, so that both judge dates without a year alike.
class ScenarioClock final : public Clock {
 public:
  explicit ScenarioClock(std::optional<DateTime> start) : start_(start), t0_(real_.WaitClock()) {}
  WaitTime WaitClock() override { return real_.WaitClock(); }
  void Sleep(std::chrono::milliseconds duration) override { real_.Sleep(duration); }
  DateTime LocalNow() override {
    if (!start_) return real_.LocalNow();
    const int64_t seconds =
        start_->seconds +
        std::chrono::duration_cast<std::chrono::seconds>(Elapsed(real_, t0_)).count();
    return DateTime{Date{start_->date.days + static_cast<int32_t>(seconds / 86400)},
                    static_cast<int32_t>(seconds % 86400)};
  }

 private:
  win32::WinClock real_;
  std::optional<DateTime> start_;
  WaitTime t0_;
};

// No window of its own: the simulated window's events run when they happen.
class NoPump final : public EventPump {
 public:
  void DoEvents() override {}
};

// The files the tool appended to, in the order of their first line.
class RecordingFiles final : public FileAppender {
 public:
  bool Create(const std::string& path, const std::string& bytes) override {
    const bool ok = files_.Create(path, bytes);
    if (ok) created.push_back(path);
    return ok;
  }
  bool Append(const std::string& path, const std::string& bytes) override {
    const bool ok = files_.Append(path, bytes);
    if (ok && std::find(written.begin(), written.end(), path) == written.end())
      written.push_back(path);
    return ok;
  }
  std::vector<std::string> written;
  std::vector<std::string> created;

 private:
  win32::WinFiles files_;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: trelbick_com_run SCENARIO|--sample REPORT\n";
    return 2;
  }
  const bool sample = std::string(argv[1]) == "--sample";
  std::string error;
  auto scenario =
      simcmd::ReadScenario(sample ? simcmd::SampleScenario() : ReadFile(argv[1]), error);
  if (!scenario) {
    std::cerr << argv[1] << ":" << error << "\n";
    return 2;
  }
  // The server reads the page from the scenario and writes what went to the trash.
  const std::string state = std::string(argv[2]) + ".trashed";
  DeleteFileW(win32::Wide(state).c_str());
  SetEnvironmentVariableW(L"TRELBICK_UIA_SCENARIO",
                          sample ? nullptr : win32::Wide(argv[1]).c_str());
  SetEnvironmentVariableW(L"TRELBICK_UIA_STATE", win32::Wide(state).c_str());

  win32::ComApartment com;
  ScenarioClock clock(scenario->now);
  NoPump pump;
  sim::SimWindow window;
  win32::WinShell shell;
  win32::AnsiEncoding encoding(932);
  RecordingFiles files;
  win32::ComAutomationFactory automation;
  for (const auto& answer : scenario->answers)
    window.Answer(answer.title, answer.answer, answer.text);
  std::unique_ptr<Tool> tool =
      std::make_unique<Tool>(Platform{automation, clock, pump, window, shell, encoding, files});
  if (tool->form.Form_Load()) {
    for (const simcmd::UserAction& action : scenario->actions) {
      switch (action.kind) {
        case simcmd::UserAction::Kind::Set:
          if (const bool* checked = std::get_if<bool>(&action.value)) {
            window.UserSetChecked(action.control, *checked);
          } else {
            window.UserSetText(action.control, std::get<std::string>(action.value));
          }
          break;
        case simcmd::UserAction::Kind::Press:
          window.UserPress(action.control);
          break;
        case simcmd::UserAction::Kind::Close:
          window.UserClose();
          break;
      }
    }
  }
  std::vector<std::string> trashed;
  std::istringstream lines(ReadFile(state));
  for (std::string id; std::getline(lines, id);) trashed.push_back(id);
  std::ofstream(argv[2], std::ios::binary | std::ios::trunc)
      << simcmd::Report(window, &tool->run, trashed, {}, files.written, files.created);
  // The automation objects go with the tool, before the apartment closes.
  tool.reset();
  return 0;
}
