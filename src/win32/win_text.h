// The log's text in the system's ANSI code page, and files appended to on the local disk.
#pragma once

#include <cstdint>
#include <optional>

#include "common/file_appender.h"
#include "common/text_encoding.h"

namespace trel::win32 {

class AnsiEncoding final : public TextEncoding {
 public:
  // The code page to write: the system's ANSI code page unless a test names another.
  explicit AnsiEncoding(uint32_t code_page = 0);
  std::string ToAnsi(std::string_view utf8) override;

 private:
  std::optional<std::string> Bytes(char32_t cp) const;
  uint32_t code_page_;
};

class WinFiles final : public FileAppender {
 public:
  bool Append(const std::string& path, const std::string& bytes) override;
  bool Create(const std::string& path, const std::string& bytes) override;
};

}  // namespace trel::win32
