// Whether Edge's window is minimised: a page that is not shown does not move on, so a run is
// refused before it starts, and a walk stopped by a viewer that stood still says why.
#pragma once

#include "walk/walk_context.h"

namespace trel {

// Edge's window, as found by the start-up checks, is minimised now.
bool EdgeMinimized(WalkContext& w);

}  // namespace trel
