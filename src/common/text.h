// Text operations on UTF-8 strings: exact search and removal, ASCII-blank trimming, character
// positions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace trel {

// Removes leading and trailing U+0020 blanks, nothing else.
std::string Trim(std::string_view text);
std::string TrimRight(std::string_view text);

// Exact, case-sensitive containment.
bool Contains(std::string_view text, std::string_view part);
bool StartsWith(std::string_view text, std::string_view part);

// Removes every occurrence of `what` (exact comparison, left to right).
std::string RemoveAll(std::string_view text, std::string_view what);

// Removes every occurrence of `what`, ASCII letters compared without regard to case.
std::string RemoveAllNoCase(std::string_view text, std::string_view what);

// Byte offset of the first occurrence of `what` at or after byte `from`, ASCII letters compared
// without regard to case; npos when there is none.
std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from = 0);

std::string ToLowerAscii(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);

// Character (code point) positions. Invalid UTF-8 bytes count as one character each.
std::size_t CharCount(std::string_view text);
// The characters from position `start` (0-based) on, at most `count` of them.
std::string CharSubstr(std::string_view text, std::size_t start,
                       std::size_t count = std::string_view::npos);
// Byte offset of character position `index`, or text.size() when the text is shorter.
std::size_t ByteOffsetOfChar(std::string_view text, std::size_t index);

// Full-width forms to half-width: U+FF01..U+FF5E to ASCII, the ideographic space U+3000 to a
// blank. Other characters stay.
std::string ToHalfWidth(std::string_view text);

// Decodes one code point at `pos` and advances `pos`; an invalid byte yields U+FFFD.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);

// Decimal digits, zero-padded to at least `width`.
std::string PadNumber(long long value, int width);

}  // namespace trel
