// Reads the info panel of the item shown and judges it against the run's settings.
#pragma once

#include <cstddef>
#include <string>

#include "walk/walk_context.h"

namespace trel {

// Reads the rows under elmInfoList into a new record of RunItems and gives the verdict and the
// item's log row. False when the panel could not be read (the user has been told).
bool JudgeItem(WalkContext& w, bool& IsTarget, std::string& row, bool& PastEnd,
               std::size_t& position);

}  // namespace trel
