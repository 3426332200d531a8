// What the tool tells the user when Edge's window is minimised: a page that is not shown does not
// move on, so a run is refused before it starts, and a walk stopped by a viewer that stood still
// says why.
#pragma once

#include "walk/walk_context.h"

namespace trel {

// When Edge's window is minimised, says so and asks for it to be restored; true when the run is
// refused so.
bool RefuseMinimizedEdge(WalkContext& w);

// When Edge's window is minimised now, says that this is why the viewer did not move on.
void ExplainMinimizedEdge(WalkContext& w);

}  // namespace trel
