// trelbick-demo.exe: the same window on a simulated Edge showing the built-in sample library,
// for trying the tool without a real library (a real run moves items to the simulated trash).
#include <windows.h>

#include "app/tool.h"
#include "call_timing.h"
#include "sim/sim_edge.h"
#include "sim/sim_tree.h"
#include "sim_command/sample_scenario.h"
#include "sim_command/scenario.h"
#include "win32/system_library.h"
#include "win32/win_clock.h"
#include "win32/win_main_window.h"
#include "win32/win_shell.h"
#include "win32/win_text.h"
#include "window/form_layout.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  trel::win32::SearchDllsInSystemFolderOnly();
  std::string error;
  auto scenario = trel::simcmd::ReadScenario(trel::simcmd::SampleScenario(), error);
  if (!scenario) return 2;
  trel::win32::WinClock clock;
  trel::win32::WinShell shell;
  trel::win32::AnsiEncoding encoding;
  trel::win32::WinFiles files;
  trel::win32::WinMainWindow window(instance, L"Local\\Trelbick.Demo.SingleInstance");
  trel::sim::SimTree tree(clock);
  trel::sim::SimEdge edge(tree, scenario->browser, scenario->items);
  trel::win32::CallTiming timing(clock, window, window, files);
  trel::Clock& run_clock = timing.on() ? static_cast<trel::Clock&>(timing) : clock;
  trel::EventPump& pump = timing.on() ? static_cast<trel::EventPump&>(timing) : window;
  trel::FileAppender& run_files = timing.on() ? static_cast<trel::FileAppender&>(timing) : files;
  trel::MainWindow& run_window = timing.on() ? static_cast<trel::MainWindow&>(timing) : window;
  trel::Tool tool(
      trel::Platform{tree.factory(), run_clock, pump, run_window, shell, encoding, run_files});
  if (!tool.form.Form_Load()) return 0;
  // The sample's settings, as its scenario sets them; the user presses the buttons.
  for (const auto& action : scenario->actions) {
    if (action.kind != trel::simcmd::UserAction::Kind::Set) continue;
    if (const bool* checked = std::get_if<bool>(&action.value)) {
      window.SetChecked(action.control, *checked);
    } else {
      window.SetText(action.control, std::get<std::string>(action.value));
    }
  }
  return window.Run();
}
