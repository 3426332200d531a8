#include "sim/sim_window.h"

#include "common/text.h"

namespace trel::sim {

std::string_view AnswerName(MsgAnswer answer) {
  switch (answer) {
    case MsgAnswer::OK:
      return "OK";
    case MsgAnswer::Cancel:
      return "Cancel";
    case MsgAnswer::Yes:
      return "Yes";
    case MsgAnswer::No:
      return "No";
    case MsgAnswer::Retry:
      return "Retry";
  }
  return "OK";
}

std::string_view ButtonsName(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::OK:
      return "OK";
    case MsgButtons::OKCancel:
      return "OKCancel";
    case MsgButtons::YesNo:
      return "YesNo";
    case MsgButtons::RetryCancel:
      return "RetryCancel";
  }
  return "OK";
}

std::string_view IconName(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::None:
      return "none";
    case MsgIcon::Information:
      return "information";
    case MsgIcon::Exclamation:
      return "warning";
  }
  return "none";
}

SimWindow::SimWindow() {
  for (const ControlLayout& layout : FormControls()) {
    checked_[Index(layout.id)] = layout.checked;
    enabled_[Index(layout.id)] = layout.enabled;
  }
  // The first control of the tab order that can take the focus.
  for (const ControlLayout& layout : FormControls()) {
    if (CanTakeFocus(layout.id)) {
      focus_ = layout.id;
      break;
    }
  }
}

void SimWindow::SetChecked(Ctl control, bool checked) {
  if (checked_[Index(control)] == checked) return;
  checked_[Index(control)] = checked;
  if (events_) events_->OnClick(control);
}

void SimWindow::SetText(Ctl control, const std::string& text) {
  text_[Index(control)] = text;
  if (control == Ctl::txtMsg) {
    statuses.push_back(text);
    if (on_status) on_status(text);
  }
}

void SimWindow::SetEnabled(Ctl control, bool enabled) {
  enabled_[Index(control)] = enabled;
  if (pending_focus_ != Ctl::None && CanTakeFocus(pending_focus_)) {
    focus_ = pending_focus_;
    pending_focus_ = Ctl::None;
  }
}

bool SimWindow::EffectivelyEnabled(Ctl control) {
  if (!enabled_[Index(control)]) return false;
  const Ctl container = LayoutOf(control).container;
  return container == Ctl::None || enabled_[Index(container)];
}

bool SimWindow::CanTakeFocus(Ctl control) {
  const CtlKind kind = LayoutOf(control).kind;
  return kind != CtlKind::Frame && kind != CtlKind::Label && EffectivelyEnabled(control);
}

void SimWindow::SetFocus(Ctl control) {
  if (CanTakeFocus(control)) {
    focus_ = control;
    pending_focus_ = Ctl::None;
  } else {
    pending_focus_ = control;
  }
}

MsgAnswer SimWindow::ShowMessage(const std::string& text, MsgButtons buttons, MsgIcon icon,
                                 const std::optional<std::string>& title,
                                 MsgDefault default_button) {
  ShownBox box{text, title ? *title : std::string(kAppTitle), buttons, icon, MsgAnswer::OK};
  const MsgAnswer first = buttons == MsgButtons::YesNo         ? MsgAnswer::Yes
                          : buttons == MsgButtons::RetryCancel ? MsgAnswer::Retry
                                                               : MsgAnswer::OK;
  const MsgAnswer second = buttons == MsgButtons::YesNo ? MsgAnswer::No
                           : buttons == MsgButtons::OK  ? MsgAnswer::OK
                                                        : MsgAnswer::Cancel;
  box.default_answer = default_button == MsgDefault::Second ? second : first;
  auto offered = [buttons](MsgAnswer a) {
    switch (buttons) {
      case MsgButtons::OK:
        return a == MsgAnswer::OK;
      case MsgButtons::OKCancel:
        return a == MsgAnswer::OK || a == MsgAnswer::Cancel;
      case MsgButtons::YesNo:
        return a == MsgAnswer::Yes || a == MsgAnswer::No;
      case MsgButtons::RetryCancel:
        return a == MsgAnswer::Retry || a == MsgAnswer::Cancel;
    }
    return false;
  };
  box.answer = first;
  for (std::size_t i = 0; i < script_.size(); ++i) {
    ScriptedAnswer& entry = script_[i];
    if (entry.used || entry.title != box.title) continue;
    if (entry.text && !Contains(text, *entry.text)) continue;
    entry.used = true;
    if (offered(entry.answer)) {
      box.answer = entry.answer;
    } else {
      // A button the box does not have: the safe one, never the first (which may go on).
      box.answer = second;
      if (!misfit_answer) misfit_answer = i;
    }
    break;
  }
  boxes.push_back(box);
  if (on_box) on_box(box);
  return box.answer;
}

bool SimWindow::ActivateByCaption(const std::string& caption) {
  activations.push_back(caption);
  return caption == Caption();
}

void SimWindow::SetWindowPos(intptr_t insert_after, uint32_t flags) {
  placements.emplace_back(insert_after, flags);
  if (insert_after == kHwndTopmost) topmost = true;
  if (insert_after == kHwndNoTopmost) topmost = false;
}

bool SimWindow::UserFocus(Ctl target) {
  refusal = {};
  if (!CanTakeFocus(target)) {
    refusal = {target, false};
    return false;
  }
  if (focus_ == target) return true;
  if (focus_ != Ctl::None && events_ && !events_->OnValidate(focus_)) {
    refusal = {focus_, true};
    return false;
  }
  focus_ = target;
  return true;
}

bool SimWindow::UserSetChecked(Ctl box, bool checked) {
  if (!UserFocus(box)) return false;
  if (checked_[Index(box)] != checked) SetChecked(box, checked);
  return true;
}

bool SimWindow::UserSetText(Ctl box, const std::string& text) {
  if (!UserFocus(box)) return false;
  text_[Index(box)] = text;
  return true;
}

bool SimWindow::UserPress(Ctl button) {
  if (!UserFocus(button)) return false;
  if (events_) events_->OnClick(button);
  return true;
}

void SimWindow::UserClose() {
  if (!events_ || events_->OnCloseRequest()) closed = true;
}

void SimWindow::Answer(std::string title, MsgAnswer answer, std::optional<std::string> text) {
  script_.push_back(ScriptedAnswer{std::move(title), std::move(text), answer, false});
}

}  // namespace trel::sim
