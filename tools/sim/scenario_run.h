// One run of the tool on the simulated world a scenario describes: the user's actions, the
// answers to the boxes and End where the scenario puts it, told as a transcript.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/tool.h"
#include "edge/page_ids.h"
#include "sim/sim_world.h"
#include "sim_command/page_engine.h"
#include "sim_command/report.h"
#include "sim_command/scenario.h"

namespace trel::simcmd {

// What the run needs besides the scenario.
struct RunSetup {
  std::string source;     // how the transcript names the scenario
  std::string documents;  // the simulated Documents folder, an absolute path
  bool real_time = false;
  int trace = 0;              // presses to record in place of the actions (0: none)
  std::string page_ids_file;  // the identifiers file's name, empty without one
  int page_ids_count = 0;     // identifiers that file gives
  // The page in a real browser in place of the simulated one (null: the simulated page).
  PageEngine* engine = nullptr;
};

class ScenarioRun {
 public:
  ScenarioRun(Scenario& scenario, page::PageIds ids, const RunSetup& setup);
  ~ScenarioRun();
  ScenarioRun(const ScenarioRun&) = delete;
  ScenarioRun& operator=(const ScenarioRun&) = delete;

  // Runs the scenario and prints its transcript to `out`; 2, with one line on `err`, when an
  // answer named a button its box does not have (the run stops there), else 0.
  int Run(std::ostream& out, std::ostream& err);
  // The report of the run as far as it went, as JSON.
  std::string Report();

 private:
  class Transcript;
  class RecordingFiles;

  void WatchBoxes();
  void WatchTheEnd();
  void WatchVerdicts();
  // Does the scenario's actions in order, up to one that closes the window; false when an answer
  // did not fit its box.
  bool DoActions(std::ostream& out, std::ostream& err);
  void DoSet(const UserAction& action);
  void Refused(Ctl action_control);
  void PressEnd(const std::string& when);
  void Summarize();
  std::vector<sim::ScriptedAnswer> UnusedAnswers() const;
  // On an engine: the item whose file row the walk read last (by the scenario's file names), or
  // else the item key of the address when it read the panel.
  std::string EngineItemOf(const JudgedPanel& judged) const;
  // What went to the trash: the simulated page's, or the engine's page's deletion record.
  std::vector<std::string> Trashed() const;
  // Each deletion with the item judged last before it.
  std::vector<sim::TrashPress> TrashPresses() const;
  Platform PlatformOfRun();
  // When End was to be pressed, if the run never came there.
  std::optional<std::string> UnusedEnd() const;

  Scenario& scenario_;
  RunSetup setup_;
  sim::SimWorld world_;
  std::unique_ptr<RecordingFiles> files_;
  std::unique_ptr<Transcript> t_;
  sim::SimEdge& edge_;
  std::unique_ptr<Tool> tool_;
  std::vector<ReportedVerdict> verdicts_;
  bool end_pressed_ = false;
  int judged_ = 0;
  std::string judged_id_;  // the item whose date row was read last
  // On an engine: when each verdict was given (wall clock, ms), and when the run began.
  std::vector<int64_t> verdict_at_ms_;
  WaitTime started_{};
};

}  // namespace trel::simcmd
