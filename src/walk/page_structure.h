// The page's structure as the automation shows it, written to a JSON file next to the logs: for
// finding which identifier a new release of the page or of Edge has changed.
#pragma once

#include <string>
#include <string_view>

#include "walk/walk_context.h"

namespace trel {

inline constexpr std::string_view kPageStructurePrefix = "Googleフォトページ構造";
inline constexpr int kPageStructureMaxDepth = 40;
inline constexpr int kPageStructureMaxElements = 5000;

// The structure's JSON text: the subtree of the Google Photos document in Edge; when no such
// document is found, the top levels of every Edge window; when there is no Edge window, the
// desktop's top-level windows. Each element with its control type, name, class name, automation
// id, enabled state and children, in the page's order. Names are written only where the viewer
// shows them (inside the viewer and the confirmation dialog) and for the Google Photos window
// and its document; elsewhere an element's name is left out and marked hidden. A document in
// which the viewer is not found shows, in place of the viewer's names, its own labels: the names
// of its buttons, menu bars, headings and dialogs, but no text, nothing of an info list and no
// name that reads like an item's details. `reason` says why the file was written; with
// `failed_call`, the file also says which platform call made the tool's last wait or press give
// up in this run, what it answered, where in the tool it was asked, and how long before the file,
// and beside it the walk's last observations (its looks at the viewer, its reads of the address,
// its presses and what it took the page for).
std::string PageStructureJson(WalkContext& w, std::string_view reason, bool failed_call = false);

// Writes the structure to a new file next to the logs; its path, or empty when not written.
std::string WritePageStructure(WalkContext& w, std::string_view reason);

// When a run stops because the page could not be read: the structure at that moment, with the
// call that failed last, written only while the log option is on (the user asked for files).
void WritePageStructureAtFailure(WalkContext& w, std::string_view reason);

}  // namespace trel
