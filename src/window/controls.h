// The controls of the tool's window, by name, in tab order.
#pragma once

#include <string_view>

namespace trel {

enum class Ctl {
  fram1,
  chkDate,
  Label2_0,
  txtStartDate,
  txtEndDate,
  Label2_1,
  fram3,
  chkCameraName,
  txtCameraName,
  chkNotCameraName,
  Label2_2,
  fram2,
  chkNotOwner,
  txtOwner,
  chkOwner,
  Label2_3,
  chkOwn,
  chkMovie,
  chkPicture,
  cmdEnd,
  cmdStart,
  cmdTest,
  chkLog,
  txtMsg,
  chkOther,
  chkDelFreeUse,
  None,
};

inline constexpr int kControlCount = static_cast<int>(Ctl::None);

enum class CtlKind { Frame, Label, CheckBox, TextBox, Button };

}  // namespace trel
