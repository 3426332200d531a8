// The process-wide values of a run: flags, counters, the settings fixed by the check, the viewer's
// element references, the records of the items and the log's path.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "uia/automation.h"
#include "uia/snapshot.h"
#include "walk/address_mode.h"
#include "walk/item_info.h"
#include "walk/judged_panel.h"
#include "walk/run_settings.h"
#include "walk/verdict.h"
#include "walk/walk_observations.h"

namespace trel {

struct ViewerElements {
  uia::ElementRef elmEdgeWindow;
  uia::ElementRef elmDocument;
  uia::ElementRef elmViewer;
  uia::ElementRef elmViewerToolbar;
  uia::ElementRef elmNextButton;
  uia::ElementRef elmTrashButton;
  uia::ElementRef elmInfoList;
  uia::ElementRef elmPrevButton;
  // The look at the viewer in which elmInfoList was located, and the list's place in it (none
  // when the list was located otherwise).
  uia::SnapshotRef InfoListLook;
  int32_t InfoListAt = uia::Snapshot::kNone;
  // The next button's runtime id, read once: it finds the button in a look at the viewer.
  uia::RuntimeId NextButtonId;
};

struct RunState {
  bool StopRequested = false;
  bool TestMode = false;
  int64_t ProcessedCount = 0;
  int64_t TargetCount = 0;
  RunSettings Settings;
  ViewerElements elm;
  std::vector<ItemInfo> RunItems;
  JudgedPanel Judged;
  // How the page's address tells the item shown; switched only by AddressWatch::Take.
  AddressMode Address = AddressMode::None;
  // Every confirmation dialog of the run was answered after the panel behind it was read as the
  // judged one; false once a page that hid its panel behind the dialog was checked by its address
  // alone there.
  bool DialogPanelCheck = true;
  // The page's address as the start-up checks first read it, once they had found the item's
  // document (none: it gave none): a change that no press owes before the walk's first judging
  // is the page moving on by itself.
  std::optional<std::string> FirstAddress;
  std::string LogFilePath;
  // What the walk saw of the page and did to it, last events first to go.
  WalkObservations Observed;
  // Told every item's verdict as it is made (the simulator's transcript listens).
  std::function<void(const Verdict&)> on_verdict;
};

}  // namespace trel
