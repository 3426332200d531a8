// Splitting a list of names typed one per line.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace trel {

// True when the text holds nothing but blanks (full-width ones too) and line breaks.
bool NameListIsEmpty(std::string_view text);

// Adds to `names` every line of `text` (lines end at `separator`, compared without regard to
// case), trimmed of blanks; blank lines are skipped and a name already held is not added again.
void SplitNameList(std::string_view text, std::string_view separator, std::set<std::string>& names);

}  // namespace trel
