#include "walk/shown_item.h"

#include <algorithm>

#include "common/text.h"
#include "uia/element_actions.h"
#include "uia/element_search.h"

namespace trel {

using uia::ElementRef;
using uia::TreeScope;

namespace {

// The first child of `list` that meets the criteria, and its name, in one look.
std::string FirstChildName(WalkContext& w, const ElementRef& list, const uia::Criteria& criteria,
                           ElementRef& row) {
  row.reset();
  auto condition = uia::uiBuildCondition(w.uia, criteria);
  if (!list || !condition) return {};
  auto found = list->FindFirst(TreeScope::Children, condition);
  if (!found.ok() || !found.value) return {};
  row = found.value;
  auto name = row->CurrentName();
  return name.ok() ? name.value : std::string();
}

}  // namespace

std::vector<uia::RuntimeId> ReadInfoListIds(WalkContext& w) {
  std::vector<uia::RuntimeId> ids;
  const auto& viewer = w.run.elm.elmViewer;
  auto condition =
      uia::uiBuildCondition(w.uia, {.name = w.ids.details_heading, .control_type = uia::kText});
  if (!viewer || !condition || !w.uia.ControlWalker) return ids;
  auto headings = viewer->FindAll(TreeScope::Subtree, condition);
  if (!headings.ok() || !headings.value) return ids;
  auto count = headings.value->Length();
  for (int32_t i = 0; count.ok() && i < count.value; ++i) {
    auto heading = headings.value->GetElement(i);
    if (!heading.ok() || !heading.value) continue;
    auto list = w.uia.ControlWalker->GetNextSiblingElement(heading.value);
    if (!list.ok() || !list.value) continue;
    auto id = list.value->GetRuntimeId();
    if (id.ok() && !id.value.empty()) ids.push_back(id.value);
  }
  return ids;
}

bool HasRuntimeId(const std::vector<uia::RuntimeId>& ids, const uia::RuntimeId& id) {
  return std::any_of(ids.begin(), ids.end(),
                     [&id](const uia::RuntimeId& other) { return uia::SameRuntimeId(id, other); });
}

PanelMarks ReadPanelMarks(WalkContext& w, const ElementRef& list) {
  PanelMarks marks;
  ElementRef row;
  marks.date = FirstChildName(
      w, list, {.control_type = uia::kButton, .class_name = w.ids.date_row_class}, row);
  // The first detail row is the file row, or the camera row with the file row among the eight
  // rows after it.
  std::string name = FirstChildName(
      w, list, {.control_type = uia::kGroup, .class_name = w.ids.detail_row_class}, row);
  if (Contains(name, w.ids.camera) && w.uia.ControlWalker) {
    for (int i = 0; i < 8 && row && !Contains(name, w.ids.file_name); ++i) {
      auto next = w.uia.ControlWalker->GetNextSiblingElement(row);
      row = next.ok() ? next.value : nullptr;
      auto read = row ? row->CurrentName() : uia::Result<std::string>{uia::kEFail, {}};
      name = read.ok() ? read.value : std::string();
    }
  }
  if (Contains(name, w.ids.file_name)) marks.file = name;
  return marks;
}

}  // namespace trel
