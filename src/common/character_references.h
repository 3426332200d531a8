// Text in a code page that loses no character: what the code page cannot hold is written as a
// character reference, "&#x20BB7;".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace trel {

// A code point's bytes in the code page, or nothing when the code page does not hold it (its
// table does not map it to bytes that map back to it).
using CodePointBytes = std::function<std::optional<std::string>(char32_t)>;

// The UTF-8 text in a code page. ASCII is written as it stands, another code point as the bytes
// `held` gives for it; a code point it gives none for (one code point, however many UTF-16 units
// it takes; a lone surrogate half too) is written as "&#x", its upper-case hexadecimal number of
// at least four digits and ";". An "&" followed by "#" is written "&#x0026;", so that the text
// reads back one way only. A byte that is not UTF-8 stands for U+FFFD.
std::string WithCharacterReferences(std::string_view utf8, const CodePointBytes& held);

// "&#x00E9;" for U+00E9.
std::string CharacterReference(char32_t cp);

}  // namespace trel
