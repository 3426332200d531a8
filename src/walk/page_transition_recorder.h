// Records how the viewer moves on after each press of its next button, on the automation
// interface alone: it looks at the page every few milliseconds and keeps each change; it judges
// nothing and never touches the trash button but to ask whether it is enabled.
#pragma once

#include "walk/page_trace.h"
#include "walk/walk_context.h"

namespace trel {

// Presses the viewer's next button `presses` times, one item after the other, following each
// press until the next item is settled, the list judged last is gone and the trash button
// answers (or kTraceFollowMs). The
// viewer's elements must have been found (the start-up checks). The trace's version, time, page
// identifiers and window title are filled in.
PageTrace RecordPageTransitions(WalkContext& w, int presses);

}  // namespace trel
