// The text before the first occurrence of a delimiter.
#pragma once

#include <string>
#include <string_view>

namespace trel {

// The text before the first occurrence of `delimiter` (ASCII letters compared without regard to
// case): unchanged when there is none, empty when it starts the text; trimmed on both sides when
// `trim_both`, else on the right only.
std::string TextBefore(std::string_view text, std::string_view delimiter, bool trim_both);

}  // namespace trel
