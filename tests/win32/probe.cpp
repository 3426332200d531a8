// A small program of the GUI tests' own that reads the tool's window and message boxes through
// Win32 calls, the way an accessibility tool would: control states, the focus, message-box
// texts, and where on the screen a control or a message-box button is (for real clicks).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "common/form_layout.h"
#include "win32/wide_text.h"

namespace {

using trel::win32::Utf8;
using trel::win32::Wide;

constexpr int kFirstId = 100;

HWND MainWindow() {
  return FindWindowW(L"TrelbickForm1", nullptr);
}

// WM_GETTEXT reaches controls of another process too (GetWindowText does not).
std::string TextOf(HWND h) {
  wchar_t buffer[4096] = {};
  SendMessageW(h, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer));
  return Utf8(buffer);
}

std::string Escape(std::string s) {
  std::string out;
  for (char c : s) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out.push_back(c);
  }
  return out;
}

HWND MessageBoxWindow() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND h, LPARAM out) -> BOOL {
        wchar_t cls[64] = {};
        GetClassNameW(h, cls, 64);
        if (std::wcscmp(cls, L"#32770") == 0 && IsWindowVisible(h)) {
          *reinterpret_cast<HWND*>(out) = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

void PrintCenter(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  std::printf("%ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  HWND main_window = MainWindow();
  if (command == "state") {
    if (!main_window) return 3;
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(GetWindowThreadProcessId(main_window, nullptr), &gui);
    for (const auto& layout : trel::FormControls()) {
      HWND h = GetDlgItem(main_window, kFirstId + static_cast<int>(layout.id));
      std::string value;
      if (layout.kind == trel::CtlKind::CheckBox) {
        value = SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED ? "1" : "0";
      } else if (layout.kind == trel::CtlKind::TextBox) {
        value = Escape(TextOf(h));
      } else {
        value = Escape(TextOf(h));
      }
      std::printf("%s=%s enabled=%d\n", std::string(layout.name).c_str(), value.c_str(),
                  IsWindowEnabled(h) ? 1 : 0);
      if (gui.hwndFocus == h) std::printf("focus=%s\n", std::string(layout.name).c_str());
    }
    std::printf("caption=%s\n", TextOf(main_window).c_str());
    RECT client;
    GetClientRect(main_window, &client);
    std::printf("client=%ldx%ld\n", client.right, client.bottom);
    return 0;
  }
  if (command == "where") {  // where NAME: the centre of a control on the screen
    if (!main_window || argc < 3) return 3;
    auto id = trel::ControlByName(argv[2]);
    if (!id) return 3;
    PrintCenter(GetDlgItem(main_window, kFirstId + static_cast<int>(*id)));
    return 0;
  }
  if (command == "box") {  // the message box shown: its title and text
    HWND box = MessageBoxWindow();
    if (!box) return 1;
    HWND text = GetDlgItem(box, 0xFFFF);
    std::printf("title=%s\ntext=%s\n", TextOf(box).c_str(), Escape(TextOf(text)).c_str());
    return 0;
  }
  if (command == "button") {  // button ID: the centre of that message-box button
    HWND box = MessageBoxWindow();
    if (!box || argc < 3) return 1;
    HWND button = GetDlgItem(box, std::atoi(argv[2]));
    if (!button) return 1;
    PrintCenter(button);
    return 0;
  }
  if (command == "running") return main_window ? 0 : 1;
  std::fprintf(stderr, "usage: probe state|where NAME|box|button ID|running\n");
  return 2;
}
