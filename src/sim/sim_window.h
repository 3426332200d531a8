// A simulated main window: control states, focus with validation, scripted message-box answers,
// and a record of everything shown.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "window/form_layout.h"
#include "window/main_window.h"

namespace trel::sim {

struct ShownBox {
  std::string text;
  std::string title;  // as the title bar shows it
  MsgButtons buttons = MsgButtons::OK;
  MsgIcon icon = MsgIcon::None;
  MsgAnswer answer = MsgAnswer::OK;
  MsgAnswer default_answer = MsgAnswer::OK;  // the button Enter would press
};

struct ScriptedAnswer {
  std::string title;
  std::optional<std::string> text;  // matched by containment when given
  MsgAnswer answer = MsgAnswer::OK;
  bool used = false;
};

std::string_view AnswerName(MsgAnswer answer);
std::string_view ButtonsName(MsgButtons buttons);
std::string_view IconName(MsgIcon icon);

class SimWindow final : public MainWindow {
 public:
  SimWindow();

  // MainWindow
  void SetEvents(WindowEvents* events) override { events_ = events; }
  bool Checked(Ctl control) override { return checked_[Index(control)]; }
  void SetChecked(Ctl control, bool checked) override;
  std::string Text(Ctl control) override { return text_[Index(control)]; }
  void SetText(Ctl control, const std::string& text) override;
  bool Enabled(Ctl control) override { return enabled_[Index(control)]; }
  void SetEnabled(Ctl control, bool enabled) override;
  Ctl Focus() override { return focus_; }
  void SetFocus(Ctl control) override;
  using MainWindow::ShowMessage;
  MsgAnswer ShowMessage(const std::string& text, MsgButtons buttons, MsgIcon icon,
                        const std::optional<std::string>& title,
                        MsgDefault default_button) override;
  std::string Caption() override { return std::string(kFormCaption); }
  bool ActivateByCaption(const std::string& caption) override;
  void SetWindowPos(intptr_t insert_after, uint32_t flags) override;
  void KeepAwake(bool on) override {
    awake = on;
    awake_requests.push_back(on);
  }
  bool AnotherInstanceRunning() override { return another_instance; }
  void Close() override { closed = true; }

  // What a user does. Each returns false when the window refused it.
  bool EffectivelyEnabled(Ctl control);
  bool UserFocus(Ctl target);
  bool UserSetChecked(Ctl box, bool checked);
  bool UserSetText(Ctl box, const std::string& text);
  bool UserPress(Ctl button);
  void UserClose();

  void Answer(std::string title, MsgAnswer answer, std::optional<std::string> text = {});
  const std::vector<ScriptedAnswer>& answers() const { return script_; }

  // Why the last user action was refused: the control that refused it (the action's own control,
  // which cannot take the focus, or the control being left, whose check refused its value).
  struct Refusal {
    Ctl control = Ctl::None;
    bool left = false;  // the control being left refused
  };
  Refusal refusal;
  // An answer entry that matched a box without the button it names (its index in the entries):
  // the box was given its last button (Cancel, No or OK) instead.
  std::optional<std::size_t> misfit_answer;

  std::vector<ShownBox> boxes;
  std::vector<std::string> statuses;  // every text written to txtMsg
  std::vector<std::string> activations;
  std::vector<std::pair<intptr_t, uint32_t>> placements;
  bool topmost = false;
  bool awake = false;                // the system is asked to stay awake
  std::vector<bool> awake_requests;  // every request and give-back, in order
  bool closed = false;
  bool another_instance = false;
  // Called for every message box once it is answered, and for every status text.
  std::function<void(const ShownBox&)> on_box;
  std::function<void(const std::string&)> on_status;

 private:
  static std::size_t Index(Ctl control) { return static_cast<std::size_t>(control); }
  bool CanTakeFocus(Ctl control);

  WindowEvents* events_ = nullptr;
  std::array<bool, kControlCount> checked_{};
  std::array<bool, kControlCount> enabled_{};
  std::array<std::string, kControlCount> text_{};
  Ctl focus_ = Ctl::None;
  Ctl pending_focus_ = Ctl::None;
  std::vector<ScriptedAnswer> script_;
};

}  // namespace trel::sim
