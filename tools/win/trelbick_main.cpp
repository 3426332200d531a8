// trelbick.exe: the tool on Windows, reading Edge through the COM UI Automation client.
#include <windows.h>

#include "app/tool.h"
#include "win32/com_automation.h"
#include "win32/win_clock.h"
#include "win32/win_main_window.h"
#include "win32/win_shell.h"
#include "win32/win_text.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  trel::win32::ComApartment com;
  trel::win32::WinClock clock;
  trel::win32::WinShell shell;
  trel::win32::AnsiEncoding encoding;
  trel::win32::WinFiles files;
  trel::win32::ComAutomationFactory automation;
  trel::win32::WinMainWindow window(instance, L"Local\\Trelbick.SingleInstance");
  trel::Tool tool(trel::Platform{automation, clock, window, window, shell, encoding, files});
  if (!tool.form.Form_Load()) return 0;  // another copy runs, or no UI Automation
  return window.Run();
}
