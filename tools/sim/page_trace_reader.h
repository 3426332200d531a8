// Reads a page transitions file, as the tool's /trace writes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "walk/page_trace.h"

namespace trel::simcmd {

// The trace; on bad input none, and `error` is one line naming the place ("LINE:COLUMN: ...").
std::optional<PageTrace> ReadPageTrace(std::string_view json, std::string& error);

}  // namespace trel::simcmd
