// The behaviour of the tool's window: start-up, the settings rules and check, and the run
// sequence behind Start, Test and End.
#pragma once

#include "walk/walk_context.h"
#include "window/main_window.h"

namespace trel {

class Form1 final : public WindowEvents {
 public:
  explicit Form1(WalkContext& walk);
  ~Form1() override;

  // False when the process must end now (another copy runs, or there is no UI Automation).
  bool Form_Load();
  // After Form_Load: the status line says which page identifiers file replaced built-in values.
  void ShowPageIdsFile(std::string_view file_name, int count);
  // Instead of Form_Load: the page identifiers file could not be used (`detail` says where and
  // why); the program ends.
  void ShowPageIdsFileError(const std::string& detail);
  // Instead of Form_Load (the program's /dump): writes the structure of the page open now next to
  // the logs, without a run, and tells where it went.
  void WritePageStructureOnRequest();
  // Instead of Form_Load (the program's /trace): makes the start-up checks, records how the viewer
  // moves on over `presses` presses of its next button (nothing is judged or deleted), writes the
  // recording next to the logs and tells where it went and what it holds.
  void RecordPageTransitionsOnRequest(int presses);
  // Instead of Form_Load: the program was started with an argument it cannot use (`argument`, as
  // given); the program ends.
  void ShowStartOptionError(const std::string& argument);
  void SetSettingsEnabled(bool enabled);

  // Settings rules.
  void chkDelFreeUse_Click();
  void chkOther_Click();
  void chkOwner_Click();
  bool chkKind_Validate(Ctl leaving);    // chkMovie, chkPicture
  bool chkSource_Validate(Ctl leaving);  // chkOwn, chkOther
  bool txtDate_Validate(Ctl box);        // txtStartDate, txtEndDate
  bool CheckSettings();

  // Run control.
  void cmdStart_Click();
  void cmdTest_Click();
  void cmdEnd_Click();
  void RunProcessing();
  bool Running() const { return running_; }

  // WindowEvents
  void OnClick(Ctl control) override;
  bool OnValidate(Ctl control) override;
  bool OnCloseRequest() override;

 private:
  // Creates the automation objects; when the platform has none, says so.
  bool InitAutomation();
  void RunFramed();
  enum class RunEnd { Failed, Finished, Stopped };
  // The start-up checks and the walk, with the PC kept awake; how they ended. A failure has been
  // told to the user.
  RunEnd CheckAndWalk();

  WalkContext& w_;
  MainWindow& window_;
  RunState& run_;
  bool running_ = false;
  bool close_requested_ = false;
};

}  // namespace trel
