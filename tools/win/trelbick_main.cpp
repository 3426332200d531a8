// trelbick.exe: the tool on Windows, reading Edge through the COM UI Automation client.
#include <windows.h>
// clang-format off
#include <shellapi.h>
// clang-format on

#include <memory>
#include <string>
#include <vector>

#include "app/start_request.h"
#include "app/tool.h"
#include "call_timing.h"
#include "edge/page_ids.h"
#include "win32/com_automation.h"
#include "win32/program_file.h"
#include "win32/system_library.h"
#include "win32/wide_text.h"
#include "win32/win_clock.h"
#include "win32/win_main_window.h"
#include "win32/win_shell.h"
#include "win32/win_text.h"

namespace {

// The program's arguments after its own name, in UTF-8.
std::vector<std::string> ProgramArguments() {
  int argc = 0;
  const std::unique_ptr<LPWSTR, decltype(&LocalFree)> argv(
      CommandLineToArgvW(GetCommandLineW(), &argc), &LocalFree);
  std::vector<std::string> args;
  if (!argv) return args;
  for (int i = 1; i < argc; ++i) args.push_back(trel::win32::Utf8(argv.get()[i]));
  return args;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  trel::win32::SearchDllsInSystemFolderOnly();
  trel::win32::ComApartment com;
  // TRELBICK_TIMER=period measures the fallback to the 1 ms timer period.
  wchar_t timer[16] = {};
  GetEnvironmentVariableW(L"TRELBICK_TIMER", timer, 16);
  trel::win32::WinClock clock(std::wstring(timer) != L"period");
  trel::win32::WinShell shell;
  trel::win32::AnsiEncoding encoding;
  trel::win32::WinFiles files;
  trel::win32::ComAutomationFactory automation;
  trel::win32::WinMainWindow window(instance, L"Local\\Trelbick.SingleInstance");
  trel::win32::CallTiming timing(clock, window, window, files);
  trel::Clock& run_clock = timing.on() ? static_cast<trel::Clock&>(timing) : clock;
  trel::EventPump& pump = timing.on() ? static_cast<trel::EventPump&>(timing) : window;
  trel::FileAppender& run_files = timing.on() ? static_cast<trel::FileAppender&>(timing) : files;
  trel::MainWindow& run_window = timing.on() ? static_cast<trel::MainWindow&>(timing) : window;
  // The page identifiers file beside the program replaces built-in identifiers.
  const std::string ids_name(trel::page::kPageIdsFileName);
  const auto file =
      trel::win32::ReadProgramFile(trel::win32::Wide(ids_name), trel::page::kMaxPageFileBytes);
  trel::page::PageIds ids;
  int ids_count = 0;
  trel::page::PageIdsError ids_error;
  bool ids_ok = true;
  switch (file.state) {
    case trel::win32::ProgramFile::State::Missing:
      break;
    case trel::win32::ProgramFile::State::Read:
      ids_ok = trel::page::ReadPageIds(file.bytes, ids, ids_count, ids_error);
      break;
    case trel::win32::ProgramFile::State::TooLarge:
      ids_ok = false;
      ids_error = trel::page::TooLargeError();
      break;
    case trel::win32::ProgramFile::State::Unreadable:
      ids_ok = false;
      ids_error = trel::page::UnreadableError();
      break;
  }
  trel::Tool tool(
      trel::Platform{automation, run_clock, pump, run_window, shell, encoding, run_files}, ids);
  if (!ids_ok) {
    tool.form.ShowPageIdsFileError(trel::page::PageIdsErrorText(ids_name, ids_error));
    return 0;
  }
  // The timing file counts the calls the tool made through the automation interface.
  auto done = [&](int code) {
    timing.CountAutomationCalls(tool.calls, tool.run.ProcessedCount);
    return code;
  };
  // trelbick.exe /dump: the structure of the page open now; /trace [N]: a recording of the viewer
  // moving on; either instead of the window.
  const trel::StartRequest request = trel::ReadStartRequest(ProgramArguments());
  switch (request.kind) {
    case trel::StartRequest::Kind::Window:
      break;
    case trel::StartRequest::Kind::Dump:
      tool.form.WritePageStructureOnRequest();
      return done(0);
    case trel::StartRequest::Kind::Trace:
      tool.form.RecordPageTransitionsOnRequest(request.presses);
      return done(0);
    case trel::StartRequest::Kind::Refused:
      tool.form.ShowStartOptionError(request.refused);
      return 2;
  }
  if (!tool.form.Form_Load()) return 0;  // another copy runs, or no UI Automation
  if (file.state == trel::win32::ProgramFile::State::Read)
    tool.form.ShowPageIdsFile(ids_name, ids_count);
  return done(window.Run());
}
