// trelbick.exe: the tool on Windows, reading Edge through the COM UI Automation client.
#include <windows.h>

#include <string>

#include "app/tool.h"
#include "call_timing.h"
#include "win32/com_automation.h"
#include "win32/win_clock.h"
#include "win32/win_main_window.h"
#include "win32/win_shell.h"
#include "win32/win_text.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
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
  trel::win32::CallTiming timing(clock, window, files);
  trel::Clock& run_clock = timing.on() ? static_cast<trel::Clock&>(timing) : clock;
  trel::EventPump& pump = timing.on() ? static_cast<trel::EventPump&>(timing) : window;
  trel::FileAppender& run_files = timing.on() ? static_cast<trel::FileAppender&>(timing) : files;
  trel::Tool tool(trel::Platform{automation, run_clock, pump, window, shell, encoding, run_files});
  if (!tool.form.Form_Load()) return 0;  // another copy runs, or no UI Automation
  return window.Run();
}
