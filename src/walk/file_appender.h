// Appending bytes to a file, as the processing log writes each line.
#pragma once

#include <string>

namespace trel {

class FileAppender {
 public:
  virtual ~FileAppender() = default;
  // A service is used through references; copying one would slice it.
  FileAppender(const FileAppender&) = delete;
  FileAppender& operator=(const FileAppender&) = delete;

 protected:
  FileAppender() = default;

 public:
  // Opens the file for appending (creating it when missing), writes the bytes and closes it.
  // False when any of that fails.
  virtual bool Append(const std::string& path, const std::string& bytes) = 0;
};

}  // namespace trel
