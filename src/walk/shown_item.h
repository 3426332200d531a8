// What tells the items of the viewer apart: the item key of the page's address, and the date and
// file rows of an info panel.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "uia/automation.h"
#include "walk/walk_context.h"

namespace trel {

// The date row and the file row of an info panel, by their whole names; empty where the panel
// gave none. Items taken in the same minute share the date row but not the file row.
struct PanelMarks {
  std::string date;
  std::string file;
  bool operator==(const PanelMarks&) const = default;
};

// The runtime ids of every info list in the viewer (the element after each "詳細" heading),
// read once; those that give none are left out.
std::vector<uia::RuntimeId> ReadInfoListIds(WalkContext& w);
bool HasRuntimeId(const std::vector<uia::RuntimeId>& ids, const uia::RuntimeId& id);

// The date row and the file row of the info list `list`, each read once, with no pause.
PanelMarks ReadPanelMarks(WalkContext& w, const uia::ElementRef& list);

}  // namespace trel
