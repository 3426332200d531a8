// A small program of the GUI tests' own that reads the tool's window and message boxes through
// Win32 calls, the way an accessibility tool would: control states, the focus, message-box
// texts, and where on the screen a control or a message-box button is (for real clicks).
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "common/json.h"
#include "sim_command/sample_scenario.h"
#include "sim_command/scenario.h"
#include "win32/owned_handle.h"
#include "win32/wide_text.h"
#include "window/form_layout.h"

namespace {

using trel::win32::Utf8;
using trel::win32::Wide;

constexpr int kFirstId = 100;

HWND MainWindow() {
  return FindWindowW(L"TrelbickForm1", nullptr);
}

// Set when a window did not answer WM_GETTEXT: its text then reads as empty, which is not what it
// shows, and a command that read it says so by its exit code.
bool g_unanswered = false;

// WM_GETTEXT reaches controls of another process too (GetWindowText does not).
std::string TextOf(HWND h) {
  wchar_t buffer[4096] = {};
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(h, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer), SMTO_BLOCK, 5000,
                           &copied))
    g_unanswered = true;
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

// The box's buttons (as the report names them) and its icon, read from its controls.
// The button that Enter presses: the one drawn as the default push button.
std::string DefaultOf(HWND box) {
  const std::pair<int, const char*> buttons[] = {
      {IDOK, "OK"}, {IDCANCEL, "Cancel"}, {IDRETRY, "Retry"}, {IDYES, "Yes"}, {IDNO, "No"}};
  for (const auto& [id, name] : buttons) {
    HWND button = GetDlgItem(box, id);
    if (button && (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      return name;
  }
  return "";
}

std::string ButtonsOf(HWND box) {
  if (GetDlgItem(box, IDYES)) return "YesNo";
  if (GetDlgItem(box, IDRETRY)) return "RetryCancel";
  if (GetDlgItem(box, IDCANCEL)) return "OKCancel";
  return "OK";
}

// The box's icon, told by its colours on the screen (icon handles belong to the box's process):
// the information icon is mostly blue, the exclamation icon mostly yellow.
std::string IconOf(HWND box) {
  HWND icon = GetDlgItem(box, 20);                    // Windows' message box
  if (icon == nullptr) icon = GetDlgItem(box, 1088);  // Wine's
  if (icon == nullptr || !IsWindowVisible(icon)) return "none";
  if (SendMessageW(icon, STM_GETICON, 0, 0) == 0) return "none";
  RECT r;
  GetWindowRect(icon, &r);
  HDC screen = GetDC(nullptr);
  int blue = 0;
  int yellow = 0;
  for (LONG y = r.top; y < r.bottom; ++y) {
    for (LONG x = r.left; x < r.right; ++x) {
      const COLORREF c = GetPixel(screen, x, y);
      const int red = GetRValue(c), green = GetGValue(c), b = GetBValue(c);
      if (b > red + 60 && b > green + 20) ++blue;
      if (red > 150 && green > 120 && b < 100) ++yellow;
    }
  }
  ReleaseDC(nullptr, screen);
  if (blue == 0 && yellow == 0) return "other";
  return blue > yellow ? "information" : "warning";
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'r' || s[i + 1] == 'n')) {
      out.push_back(s[++i] == 'r' ? '\r' : '\n');
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

std::string ReadFile(const char* path) {
  FILE* f = std::fopen(path, "rb");
  std::string text;
  if (f == nullptr) return text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  return text;
}

void PrintCenter(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  std::printf("%ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

}  // namespace

int main() {
  // The arguments as UTF-8, whatever the ANSI code page.
  int argc = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(Utf8(wide[i]));
  LocalFree(wide);
  std::vector<char*> argv_list;
  for (auto& a : args) argv_list.push_back(a.data());
  char** argv = argv_list.data();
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
    return g_unanswered ? 4 : 0;
  }
  if (command == "where") {  // where NAME: the centre of a control on the screen
    if (!main_window || argc < 3) return 3;
    auto id = trel::ControlByName(argv[2]);
    if (!id) return 3;
    PrintCenter(GetDlgItem(main_window, kFirstId + static_cast<int>(*id)));
    return 0;
  }
  if (command == "box") {  // the message box shown: its title, its text and its window handle
    HWND box = MessageBoxWindow();
    if (!box) return 1;
    HWND text = GetDlgItem(box, 0xFFFF);
    std::printf("title=%s\ntext=%s\nhandle=%llx\n", TextOf(box).c_str(),
                Escape(TextOf(text)).c_str(),
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(box)));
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
  if (command == "boxjson") {  // the message box as the report writes it, and its first button
    HWND box = MessageBoxWindow();
    if (!box) return 1;
    using trel::JsonQuote;
    const std::string buttons = ButtonsOf(box);
    std::printf(
        "{\"title\": %s, \"text\": %s, \"buttons\": \"%s\", \"icon\": \"%s\", "
        "\"default\": \"%s\"",
        JsonQuote(TextOf(box)).c_str(), JsonQuote(TextOf(GetDlgItem(box, 0xFFFF))).c_str(),
        buttons.c_str(), IconOf(box).c_str(), DefaultOf(box).c_str());
    return 0;
  }
  if (command == "settext") {  // settext NAME TEXT (\r and \n written as such)
    if (!main_window || argc < 4) return 3;
    auto id = trel::ControlByName(argv[2]);
    if (!id) return 3;
    SendMessageW(GetDlgItem(main_window, kFirstId + static_cast<int>(*id)), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(Wide(Unescape(argv[3])).c_str()));
    return 0;
  }
  if (command == "controls") {  // the controls and the focus as the report writes them
    if (!main_window) return 3;
    using trel::JsonQuote;
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(GetWindowThreadProcessId(main_window, nullptr), &gui);
    std::string focus;
    std::printf("\"controls\": {");
    bool first = true;
    for (const auto& layout : trel::FormControls()) {
      HWND h = GetDlgItem(main_window, kFirstId + static_cast<int>(layout.id));
      if (gui.hwndFocus == h) focus = std::string(layout.name);
      if (layout.kind != trel::CtlKind::CheckBox && layout.kind != trel::CtlKind::TextBox) continue;
      std::printf("%s\n    %s: ", first ? "" : ",", JsonQuote(layout.name).c_str());
      if (layout.kind == trel::CtlKind::CheckBox) {
        std::printf("%s", SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED ? "true" : "false");
      } else {
        std::printf("%s", JsonQuote(TextOf(h)).c_str());
      }
      first = false;
    }
    std::printf("\n  },\n  \"focus\": %s", JsonQuote(focus).c_str());
    return 0;
  }
  if (command == "scenario") {  // scenario FILE: the user's actions, answers and End, a line each
    if (argc < 3) return 3;
    std::string error;
    auto sc = trel::simcmd::ReadScenario(ReadFile(argv[2]), error);
    if (!sc) {
      std::fprintf(stderr, "%s:%s\n", argv[2], error.c_str());
      return 2;
    }
    for (const auto& a : sc->actions) {
      const std::string name(trel::LayoutOf(a.control).name);
      switch (a.kind) {
        case trel::simcmd::UserAction::Kind::Set:
          if (const bool* checked = std::get_if<bool>(&a.value)) {
            std::printf("set\x1f%s\x1f%d\n", name.c_str(), *checked ? 1 : 0);
          } else {
            std::printf("text\x1f%s\x1f%s\n", name.c_str(),
                        Escape(std::get<std::string>(a.value)).c_str());
          }
          break;
        case trel::simcmd::UserAction::Kind::Press:
          std::printf("press\x1f%s\n", name.c_str());
          break;
        case trel::simcmd::UserAction::Kind::Close:
          std::printf("close\n");
          break;
      }
    }
    for (const auto& a : sc->answers) {
      const char* answer[] = {"OK", "Cancel", "Yes", "No"};
      std::printf("answer\x1f%s\x1f%s\x1f%d\x1f%s\n", Escape(a.title).c_str(),
                  a.text ? Escape(*a.text).c_str() : "", a.text ? 1 : 0,
                  answer[static_cast<int>(a.answer)]);
    }
    return 0;
  }
  if (command == "sample") {  // the built-in sample scenario, as a file would hold it
    std::fputs(trel::simcmd::SampleScenario(), stdout);
    return 0;
  }
  if (command == "running") return main_window ? 0 : 1;
  if (command == "hold") {  // hold FILE MS: holds the file open as a spreadsheet does, that long
    if (argc < 4) return 3;
    const trel::win32::KernelHandle f(CreateFileW(
        Wide(argv[2]).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (f.get() == INVALID_HANDLE_VALUE) return 1;
    std::printf("held\n");
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(std::atoi(argv[3])));
    return 0;
  }
  std::fprintf(stderr,
               "usage: probe state|where NAME|box|boxjson|button ID|settext NAME TEXT|controls|"
               "scenario FILE|sample|running|hold FILE MS\n");
  return 2;
}
