// The checks before a walk: Edge's active page is Google Photos, and a photo or video is open in
// its viewer, whose elements are kept and whose info panel is opened.
#pragma once

#include <optional>

#include "walk/failure.h"
#include "walk/walk_context.h"

namespace trel {

// Each returns what stopped it, none when it passed; the caller tells the person (ShowFailure).
[[nodiscard]] std::optional<Failure> CheckActivePhotosPage(WalkContext& w);
[[nodiscard]] std::optional<Failure> PrepareViewer(WalkContext& w);

}  // namespace trel
