// Text in the system's ANSI code page, as the processing log is written.
#pragma once

#include <string>
#include <string_view>

namespace trel {

class TextEncoding {
 public:
  virtual ~TextEncoding() = default;
  // The UTF-8 text in the ANSI code page; a character the code page cannot hold becomes "?".
  virtual std::string ToAnsi(std::string_view utf8) = 0;
};

}  // namespace trel
