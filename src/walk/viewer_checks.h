// The checks before a walk: Edge's active page is Google Photos, and a photo or video is open in
// its viewer, whose elements are kept and whose info panel is opened.
#pragma once

#include "walk/walk_context.h"

namespace trel {

[[nodiscard]] bool CheckActivePhotosPage(WalkContext& w);
[[nodiscard]] bool PrepareViewer(WalkContext& w);

}  // namespace trel
