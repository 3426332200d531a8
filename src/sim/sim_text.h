// Code page 932 text, as Japanese Windows writes its ANSI text, and files on the local disk.
#pragma once

#include <iconv.h>

#include <optional>

#include "common/file_appender.h"
#include "common/text_encoding.h"

namespace trel::sim {

class Cp932Encoding final : public TextEncoding {
 public:
  Cp932Encoding();
  ~Cp932Encoding() override;
  std::string ToAnsi(std::string_view utf8) override;
  // Code page 932 bytes back to UTF-8 by the same table (character references stay as they are);
  // a byte that starts no character there reads as U+FFFD.
  std::string FromAnsi(std::string_view bytes);

 private:
  std::optional<std::string> Bytes(char32_t cp);
  iconv_t to_932_;
  iconv_t from_932_;
};

// Appends to files of the local disk; the Windows separator "\" in a path stands for "/".
class LocalFiles final : public FileAppender {
 public:
  bool Append(const std::string& path, const std::string& bytes) override;
  bool Create(const std::string& path, const std::string& bytes) override;
  int appends = 0;
  bool writable = true;  // false: every write is refused, as by a full or read-only disk
  // From the n-th append on (counted from 1, refused ones too) every append is refused, as when
  // another program holds the file open, until Free() (0: none is refused).
  int refuse_from = 0;
  void Free() { freed_ = true; }

 private:
  int attempts_ = 0;
  bool freed_ = false;
};

}  // namespace trel::sim
