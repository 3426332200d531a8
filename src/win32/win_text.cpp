#include "win32/win_text.h"

#include <windows.h>

#include <string_view>

#include "common/character_references.h"
#include "win32/wide_text.h"

namespace trel::win32 {

namespace {

// The UTF-16 units of one code point (a lone surrogate half stays one unit).
std::wstring Units(char32_t cp) {
  if (cp < 0x10000) return std::wstring(1, static_cast<wchar_t>(cp));
  const char32_t v = cp - 0x10000;
  return {static_cast<wchar_t>(0xD800 + (v >> 10)), static_cast<wchar_t>(0xDC00 + (v & 0x3FF))};
}

}  // namespace

AnsiEncoding::AnsiEncoding(uint32_t code_page)
    : code_page_(code_page == 0 ? GetACP() : code_page) {}

// One code point at a time: the code page holds it when it is converted without the default
// character (and so without a best-fit look-alike) and its bytes convert back to it.
std::optional<std::string> AnsiEncoding::Bytes(char32_t cp) const {
  const std::wstring units = Units(cp);
  const int length = static_cast<int>(units.size());
  // UTF-8 takes neither the flag nor a default character; it holds every code point but a lone
  // surrogate half, which the way back finds.
  const bool utf8 = code_page_ == CP_UTF8;
  BOOL used_default = FALSE;
  char bytes[8];
  const int n =
      WideCharToMultiByte(code_page_, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, units.data(), length, bytes,
                          sizeof bytes, nullptr, utf8 ? nullptr : &used_default);
  if (n <= 0 || used_default) return std::nullopt;
  wchar_t back[4];
  const int m = MultiByteToWideChar(code_page_, MB_ERR_INVALID_CHARS, bytes, n, back, 4);
  if (m <= 0 || std::wstring_view(back, static_cast<std::size_t>(m)) != units) return std::nullopt;
  return std::string(bytes, static_cast<std::size_t>(n));
}

std::string AnsiEncoding::ToAnsi(std::string_view utf8) {
  return WithCharacterReferences(utf8, [this](char32_t cp) { return Bytes(cp); });
}

bool WinFiles::Append(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER zero{};
  DWORD written = 0;
  const BOOL ok =
      SetFilePointerEx(file, zero, nullptr, FILE_END) &&
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  const BOOL closed = CloseHandle(file);
  return ok && closed && written == bytes.size();
}

bool WinFiles::Create(const std::string& path, const std::string& bytes) {
  const std::wstring wide = Wide(path);
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  const BOOL closed = CloseHandle(file);
  if (ok && closed && written == bytes.size()) return true;
  DeleteFileW(wide.c_str());
  return false;
}

}  // namespace trel::win32
