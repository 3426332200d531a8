// Writing bytes to files: appending, as the processing log writes each line, and creating.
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
  // Creates the file, which must not exist yet, with the bytes. False when it exists or when the
  // writing fails (a file that could not be written whole is removed).
  virtual bool Create(const std::string& path, const std::string& bytes) = 0;
};

}  // namespace trel
