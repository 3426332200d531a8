// A scenario of the simulator command: the start time, the user's actions and answers, when End
// is pressed, the browser and the library.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/date.h"
#include "sim/sim_edge.h"
#include "sim/sim_window.h"
#include "window/controls.h"

namespace trel::simcmd {

struct UserAction {
  enum class Kind { Set, Press, Close };
  Kind kind = Kind::Press;
  Ctl control = Ctl::None;
  std::variant<bool, std::string> value;
};

struct EndPress {
  enum class When { Never, ViewerChecks, Judging, Moving };
  When when = When::Never;
  int item = 0;
};

struct Scenario {
  std::optional<DateTime> now;
  std::optional<std::string> user;
  std::vector<UserAction> actions;
  std::vector<sim::ScriptedAnswer> answers;
  EndPress end;
  sim::SimBrowser browser;
  std::vector<sim::SimItem> items;
  bool log_writable = true;  // false: the Documents folder refuses every write
  // The Documents folder refuses this write of the log (counted from 1: the header) and every one
  // after it, until a message box is answered with Retry (0: none).
  int log_fails_at = 0;
};

// Reads a scenario; on bad input, `error` is one line naming the place ("LINE:COLUMN: ...").
// Files that the scenario names (an item's "page_dump") are found from `base_dir`.
std::optional<Scenario> ReadScenario(std::string_view json, std::string& error,
                                     const std::string& base_dir = ".");

}  // namespace trel::simcmd
