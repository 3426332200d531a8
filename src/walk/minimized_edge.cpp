#include "walk/minimized_edge.h"

#include "edge/edge_window_state.h"

namespace trel {

bool EdgeMinimized(WalkContext& w) {
  return edge::edWindowMinimized(w.run.elm.elmEdgeWindow);
}

}  // namespace trel
