#include "common/character_references.h"

#include <cstdio>

#include "common/text.h"

namespace trel {

std::string CharacterReference(char32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "&#x%04X;", static_cast<unsigned>(cp));
  return buffer;
}

std::string WithCharacterReferences(std::string_view utf8, const CodePointBytes& held) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp = DecodeUtf8(utf8, pos);
    if (cp > 0x10FFFF) cp = 0xFFFD;  // four bytes past the last code point
    if (cp == '&' && pos < utf8.size() && utf8[pos] == '#') {
      out += CharacterReference(cp);
    } else if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (std::optional<std::string> bytes = held(cp)) {
      out += *bytes;
    } else {
      out += CharacterReference(cp);
    }
  }
  return out;
}

}  // namespace trel
