// UTF-8 and UTF-16 conversions at the Windows boundary; a lone surrogate half keeps its number
// both ways.
#pragma once

#include <string>
#include <string_view>

namespace trel::win32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view utf16);

}  // namespace trel::win32
