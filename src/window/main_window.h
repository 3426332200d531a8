// The tool's window as a platform service: its controls by name, focus, message boxes,
// activation and placement. The window's event handlers are the form's (WindowEvents).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "window/controls.h"

namespace trel {

enum class MsgButtons { OK, OKCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Information, Exclamation };
enum class MsgAnswer { OK, Cancel, Yes, No, Retry };
// The button that Enter presses: the first, or the second (Cancel, No) on a question whose first
// answer goes on with something that cannot be undone.
enum class MsgDefault { First, Second };

inline constexpr intptr_t kHwndTopmost = -1;
inline constexpr intptr_t kHwndNoTopmost = -2;
inline constexpr uint32_t kSwpNoSize = 0x1;
inline constexpr uint32_t kSwpNoMove = 0x2;
inline constexpr uint32_t kSwpShowWindow = 0x40;

// What the window calls back into.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  // A check box's value changed (by the user or the tool), or a button was pressed.
  virtual void OnClick(Ctl control) = 0;
  // The focus is about to leave `control`; false refuses the move.
  virtual bool OnValidate(Ctl control) = 0;
  // The user asks to close the window; false keeps it open for now.
  virtual bool OnCloseRequest() = 0;
};

class MainWindow {
 public:
  virtual ~MainWindow() = default;
  // A service is used through references; copying one would slice it.
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

 protected:
  MainWindow() = default;

 public:
  virtual void SetEvents(WindowEvents* events) = 0;

  virtual bool Checked(Ctl control) = 0;
  // Runs the control's click handler when the value changes.
  virtual void SetChecked(Ctl control, bool checked) = 0;
  virtual std::string Text(Ctl control) = 0;
  virtual void SetText(Ctl control, const std::string& text) = 0;
  virtual bool Enabled(Ctl control) = 0;
  virtual void SetEnabled(Ctl control, bool enabled) = 0;
  virtual Ctl Focus() = 0;
  // Moves the focus by program. A control that cannot take the focus now (disabled, or inside a
  // disabled frame) receives it once it can.
  virtual void SetFocus(Ctl control) = 0;

  // A modal message box; no title shows the application's title.
  virtual MsgAnswer ShowMessage(const std::string& text, MsgButtons buttons, MsgIcon icon,
                                const std::optional<std::string>& title,
                                MsgDefault default_button) = 0;
  MsgAnswer ShowMessage(const std::string& text, MsgButtons buttons, MsgIcon icon,
                        const std::optional<std::string>& title) {
    return ShowMessage(text, buttons, icon, title, MsgDefault::First);
  }

  virtual std::string Caption() = 0;
  // Activates the top-level window of that title; false when there is none.
  virtual bool ActivateByCaption(const std::string& caption) = 0;
  virtual void SetWindowPos(intptr_t insert_after, uint32_t flags) = 0;

  // Asks the system to keep itself and the display on, as a person at work would (true), or gives
  // that back (false): a long run must not stop because the PC went to sleep or locked its screen.
  virtual void KeepAwake(bool on) = 0;

  // Another copy of the tool runs already.
  virtual bool AnotherInstanceRunning() = 0;
  // Closes the window (the end of the process).
  virtual void Close() = 0;
};

}  // namespace trel
