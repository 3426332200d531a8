// The layout of the tool's window: caption, size, font and the table of its controls.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "window/controls.h"

namespace trel {

inline constexpr std::string_view kFormCaption = "zurivu vir Edavizavi";
inline constexpr std::string_view kAppTitle = "Trelbick";
inline constexpr int kFormClientWidthTwips = 6945;
inline constexpr int kFormClientHeightTwips = 3165;
inline constexpr std::string_view kFormFontName = "ＭＳ Ｐゴシック";
inline constexpr double kFormFontPoints = 9.75;

struct ControlLayout {
  Ctl id;
  std::string_view name;  // as the code names it: "Label2(0)" for the control array
  CtlKind kind;
  Ctl container;  // Ctl::None: the window
  std::string_view caption;
  int left, top, width, height;  // twips, from the container's corner
  bool checked;                  // start value of a check box
  bool enabled;                  // start state
  std::string_view tooltip;
  bool multiline;
  char access_key;  // 0: none
};

// Every control, indexed by Ctl (which is also the tab order).
const std::array<ControlLayout, kControlCount>& FormControls();
const ControlLayout& LayoutOf(Ctl id);
// The control of a name ("chkPicture", "Label2(1)"), or nothing.
std::optional<Ctl> ControlByName(std::string_view name);

}  // namespace trel
