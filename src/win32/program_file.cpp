#include "win32/program_file.h"

#include <windows.h>

#include "win32/owned_handle.h"

namespace trel::win32 {
namespace {

std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

}  // namespace

ProgramFile ReadProgramFile(const std::wstring& name, std::size_t limit) {
  ProgramFile out;
  const std::wstring path = ProgramFolder() + name;
  HANDLE raw = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (raw == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    out.state = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                    ? ProgramFile::State::Missing
                    : ProgramFile::State::Unreadable;
    return out;
  }
  KernelHandle file(raw);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(raw, &size)) {
    out.state = ProgramFile::State::Unreadable;
    return out;
  }
  if (static_cast<unsigned long long>(size.QuadPart) > limit) {
    out.state = ProgramFile::State::TooLarge;
    return out;
  }
  out.bytes.resize(static_cast<std::size_t>(size.QuadPart));
  DWORD read = 0;
  if (!out.bytes.empty() &&
      (!ReadFile(raw, out.bytes.data(), static_cast<DWORD>(out.bytes.size()), &read, nullptr) ||
       read != out.bytes.size())) {
    out.state = ProgramFile::State::Unreadable;
    out.bytes.clear();
    return out;
  }
  out.state = ProgramFile::State::Read;
  return out;
}

}  // namespace trel::win32
