// Code page 932 text, as Japanese Windows writes its ANSI text, and files on the local disk.
#pragma once

#include "common/file_appender.h"
#include "common/text_encoding.h"

namespace trel::sim {

class Cp932Encoding final : public TextEncoding {
 public:
  std::string ToAnsi(std::string_view utf8) override;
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
