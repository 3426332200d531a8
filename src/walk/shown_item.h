// What tells the items of the viewer apart: the item key of the page's address, and the date and
// file rows of an info panel.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "uia/automation.h"
#include "uia/snapshot.h"
#include "walk/walk_context.h"

namespace trel {

// The date row and the file row of an info panel, by their whole names; empty where the panel
// gave none. Items taken in the same minute share the date row but not the file row.
struct PanelMarks {
  std::string date;
  std::string file;
  bool operator==(const PanelMarks&) const = default;
};

// How a look at the viewer is had: the last one handed out again while the page has told of no
// change since (uia/look_cache.h), or one taken anew whatever the page told.
enum class ViewerLook { KeptWhileUnchanged, Anew };

// The viewer read at once, in one request: a look at the page. Null when the viewer does not
// answer.
uia::SnapshotRef TakeViewerLook(WalkContext& w, ViewerLook taken = ViewerLook::KeptWhileUnchanged);

// The "詳細" headings of the look, in document order.
std::vector<int32_t> DetailsHeadingsIn(WalkContext& w, const uia::Snapshot& look);
// The info list after a heading of the look (the next element in the control view of one that
// answers); none otherwise.
int32_t InfoListAfter(const uia::Snapshot& look, int32_t heading);

// The runtime ids of every info list in a look at the viewer (the element after each "詳細"
// heading); those that give none are left out.
std::vector<uia::RuntimeId> InfoListIdsIn(WalkContext& w, const uia::Snapshot& look);
bool HasRuntimeId(const std::vector<uia::RuntimeId>& ids, const uia::RuntimeId& id);

// The date row and the file row of the info list at `list` in a look.
PanelMarks PanelMarksIn(WalkContext& w, const uia::Snapshot& look, int32_t list);

}  // namespace trel
