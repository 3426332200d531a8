// The tool's window in Win32: every control of the layout table, VB-style validation on leaving
// a control, click handlers, frames that lock their controls, modal message boxes, activation
// and placement; and the event pump that the waits call.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "common/event_pump.h"
#include "win32/owned_handle.h"
#include "win32/single_instance.h"
#include "window/form_layout.h"
#include "window/main_window.h"

namespace trel::win32 {

class WinMainWindow final : public MainWindow, public EventPump {
 public:
  // `instance_name` names the mutex by which a second copy of the program sees the first.
  WinMainWindow(HINSTANCE instance, const wchar_t* instance_name);
  ~WinMainWindow() override;
  WinMainWindow(const WinMainWindow&) = delete;
  WinMainWindow& operator=(const WinMainWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  // Shows the window (after start-up) and runs the message loop until it is closed.
  int Run();

  // MainWindow
  void SetEvents(WindowEvents* events) override { events_ = events; }
  bool Checked(Ctl control) override;
  void SetChecked(Ctl control, bool checked) override;
  std::string Text(Ctl control) override;
  void SetText(Ctl control, const std::string& text) override;
  bool Enabled(Ctl control) override { return enabled_[Index(control)]; }
  void SetEnabled(Ctl control, bool enabled) override;
  Ctl Focus() override;
  void SetFocus(Ctl control) override;
  using MainWindow::ShowMessage;
  MsgAnswer ShowMessage(const std::string& text, MsgButtons buttons, MsgIcon icon,
                        const std::optional<std::string>& title,
                        MsgDefault default_button) override;
  std::string Caption() override;
  bool ActivateByCaption(const std::string& caption) override;
  void SetWindowPos(intptr_t insert_after, uint32_t flags) override;
  void KeepAwake(bool on) override;
  bool AnotherInstanceRunning() override { return instance_.another_running(); }
  void Close() override;

  // EventPump
  void DoEvents() override;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  void CreateControls();
  // Places the controls and sets the font for the window's DPI.
  void ApplyDpi();
  void ApplyEnabled(Ctl control);
  void FocusGained(Ctl control);
  Ctl ControlOf(HWND h) const;
  Ctl FocusTarget(const MSG& msg) const;
  // A letter or digit typed on a control that takes no text: not taken as an access key.
  bool IsStrayLetter(const MSG& msg) const;
  bool Dispatch(MSG& msg);
  int Px(int twips) const;
  static std::size_t Index(Ctl control) { return static_cast<std::size_t>(control); }

  HINSTANCE instance_handle_;
  SingleInstance instance_;
  HWND hwnd_ = nullptr;
  HWND tooltip_ = nullptr;
  GdiObject<HFONT> font_;
  IconHandle icon_;
  UINT dpi_ = 96;
  WindowEvents* events_ = nullptr;
  std::array<HWND, kControlCount> controls_{};
  std::array<bool, kControlCount> enabled_{};
  Ctl focus_ = Ctl::None;          // the control that last took the focus and kept it
  Ctl pending_focus_ = Ctl::None;  // asked for while it could not take it
  bool restoring_focus_ = false;
  bool closed_ = false;
};

}  // namespace trel::win32
