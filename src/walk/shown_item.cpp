#include "walk/shown_item.h"

#include <algorithm>

#include "common/text.h"
#include "uia/element_actions.h"
#include "uia/element_search.h"
#include "walk/walk_observations.h"

namespace trel {

using uia::ElementRef;
using uia::TreeScope;

namespace {

// The name of a row of the look as a read would give it; empty when it gives none.
std::string NameRead(const uia::Snapshot& look, int32_t row) {
  if (row == uia::Snapshot::kNone || !look.at(row).NameRead()) return {};
  return look.at(row).name;
}

}  // namespace

uia::SnapshotRef TakeViewerLook(WalkContext& w, ViewerLook taken) {
  const auto& viewer = w.run.elm.elmViewer;
  if (!viewer || !w.uia.Automation) return nullptr;
  auto look = taken == ViewerLook::Anew
                  ? w.uia.Automation->TakeSnapshot(viewer, TreeScope::Subtree)
                  : w.uia.Looks.Look(*w.uia.Automation, w.uia.clock, viewer, TreeScope::Subtree);
  if (!look.ok() || !look.value) {
    NoteNoLook(w);
    return nullptr;
  }
  NoteLook(w, *look.value);
  return look.value;
}

std::vector<int32_t> DetailsHeadingsIn(WalkContext& w, const uia::Snapshot& look) {
  return look.FindAll(0, TreeScope::Descendants,
                      {.name = w.ids.details_heading, .control_type = uia::kText});
}

int32_t InfoListAfter(const uia::Snapshot& look, int32_t heading) {
  if (heading == uia::Snapshot::kNone || !look.at(heading).Answers()) return uia::Snapshot::kNone;
  return look.NextInControlView(heading);
}

std::vector<uia::RuntimeId> InfoListIdsIn(WalkContext& w, const uia::Snapshot& look) {
  std::vector<uia::RuntimeId> ids;
  for (int32_t heading : DetailsHeadingsIn(w, look)) {
    const int32_t list = InfoListAfter(look, heading);
    if (list == uia::Snapshot::kNone) continue;
    const uia::RuntimeId& id = look.at(list).runtime_id;
    if (!id.empty()) ids.push_back(id);
  }
  return ids;
}

bool HasRuntimeId(const std::vector<uia::RuntimeId>& ids, const uia::RuntimeId& id) {
  return std::any_of(ids.begin(), ids.end(),
                     [&id](const uia::RuntimeId& other) { return uia::SameRuntimeId(id, other); });
}

PanelMarks PanelMarksIn(WalkContext& w, const uia::Snapshot& look, int32_t list) {
  PanelMarks marks;
  if (list == uia::Snapshot::kNone || !look.at(list).Answers()) return marks;
  marks.date = NameRead(
      look, look.FindFirst(list, TreeScope::Children,
                           {.control_type = uia::kButton, .class_name = w.ids.date_row_class}));
  // The first detail row is the file row, or the camera row with the file row among the eight
  // rows after it.
  int32_t row = look.FindFirst(list, TreeScope::Children,
                               {.control_type = uia::kGroup, .class_name = w.ids.detail_row_class});
  std::string name = NameRead(look, row);
  if (Contains(name, w.ids.camera)) {
    for (int i = 0; i < 8 && row != uia::Snapshot::kNone && !Contains(name, w.ids.file_name); ++i) {
      row = look.at(row).Answers() ? look.NextInControlView(row) : uia::Snapshot::kNone;
      name = NameRead(look, row);
    }
  }
  if (Contains(name, w.ids.file_name)) marks.file = name;
  return marks;
}

}  // namespace trel
