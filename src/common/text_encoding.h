// Text in the system's ANSI code page, as the processing log is written.
#pragma once

#include <string>
#include <string_view>

namespace trel {

class TextEncoding {
 public:
  virtual ~TextEncoding() = default;
  // A service is used through references; copying one would slice it.
  TextEncoding(const TextEncoding&) = delete;
  TextEncoding& operator=(const TextEncoding&) = delete;

 protected:
  TextEncoding() = default;

 public:
  // The UTF-8 text in the ANSI code page; a character the code page cannot hold is written as a
  // character reference ("&#x20BB7;"; see common/character_references.h).
  virtual std::string ToAnsi(std::string_view utf8) = 0;
};

}  // namespace trel
