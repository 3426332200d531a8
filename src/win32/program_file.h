// A small file beside the running program, read whole (the page identifiers file).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace trel::win32 {

struct ProgramFile {
  enum class State { Missing, Read, Unreadable, TooLarge };
  State state = State::Missing;
  std::string bytes;
};

// Reads `name` from the program's own folder; a file larger than `limit` bytes is not read.
ProgramFile ReadProgramFile(const std::wstring& name, std::size_t limit);

}  // namespace trel::win32
