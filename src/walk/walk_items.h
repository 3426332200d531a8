// The walk: item by item through the viewer, judging, logging and deleting.
#pragma once

#include "walk/shown_item.h"
#include "walk/walk_context.h"

namespace trel {

// Finds the element after the info panel's "詳細" heading (elmInfoList), stepping back and
// forth once when it is missing.
[[nodiscard]] bool LocateInfoList(WalkContext& w);
// The same; `stepped` tells whether it had to step back and forth, and `shown_back`, when given,
// gets the marks of the panel shown while it was stepped back.
[[nodiscard]] bool LocateInfoList(WalkContext& w, bool& stepped, PanelMarks* shown_back = nullptr);

// True when the walk ended normally (end date, last item, End); false after an error, which the
// user has been told of, or when the user stopped it at a log row that could not be written.
[[nodiscard]] bool WalkItems(WalkContext& w);

}  // namespace trel
