#include "uia/control_types.h"

#include <array>

namespace trel::uia {
namespace {

// In the order of their ids, from 50000 on.
constexpr std::array<std::string_view, 39> kNames = {
    "Button",     "Calendar", "CheckBox", "ComboBox",    "Edit",     "Hyperlink",   "Image",
    "ListItem",   "List",     "Menu",     "MenuBar",     "MenuItem", "ProgressBar", "RadioButton",
    "ScrollBar",  "Slider",   "Spinner",  "StatusBar",   "Tab",      "TabItem",     "Text",
    "ToolBar",    "ToolTip",  "Tree",     "TreeItem",    "Custom",   "Group",       "Thumb",
    "DataGrid",   "DataItem", "Document", "SplitButton", "Window",   "Pane",        "Header",
    "HeaderItem", "Table",    "TitleBar", "Separator"};
constexpr int32_t kFirstId = 50000;

}  // namespace

std::string_view ControlTypeName(int32_t id) {
  if (id < kFirstId || id >= kFirstId + static_cast<int32_t>(kNames.size())) return {};
  return kNames[static_cast<std::size_t>(id - kFirstId)];
}

std::optional<int32_t> ControlTypeId(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return kFirstId + static_cast<int32_t>(i);
  }
  return std::nullopt;
}

}  // namespace trel::uia
