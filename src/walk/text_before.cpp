/*
 * Cuts a string at a delimiter and trims what is left.
 */
#include "walk/text_before.h"

#include "common/text.h"

namespace trel {

std::string TextBefore(std::string_view text, std::string_view delimiter, bool trim_both) {
  const std::size_t at = FindNoCase(text, delimiter);
  // An empty delimiter also gives back the whole text, untrimmed.
  if (at == std::string_view::npos || delimiter.empty()) return std::string(text);
  if (at == 0) return {};
  const std::string_view before = text.substr(0, at);
  return trim_both ? Trim(before) : TrimRight(before);
}

}  // namespace trel
