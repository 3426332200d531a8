// Whether Edge's window is minimised, as its window pattern's visual state tells.
#pragma once

#include "uia/automation.h"

namespace trel::edge {

// True only when the window answers that it is minimised; a window that cannot say (no window
// pattern, a failed read) counts as shown.
bool edWindowMinimized(const uia::ElementRef& window);

}  // namespace trel::edge
