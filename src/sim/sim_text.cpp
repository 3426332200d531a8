#include "sim/sim_text.h"

#include <iconv.h>

#include <cstdio>
#include <fstream>
#include <optional>

#include "common/character_references.h"
#include "common/text.h"

namespace trel::sim {
namespace {

// Converts the whole of `in`; nothing when iconv cannot.
std::optional<std::string> Convert(iconv_t cd, std::string in) {
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  char out[16];
  char* in_ptr = in.data();
  std::size_t in_left = in.size();
  char* out_ptr = out;
  std::size_t out_left = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1) ||
      in_left != 0)
    return std::nullopt;
  return std::string(out, static_cast<std::size_t>(out_ptr - out));
}

}  // namespace

Cp932Encoding::Cp932Encoding()
    : to_932_(iconv_open("CP932", "UTF-8")), from_932_(iconv_open("UTF-8", "CP932")) {}

Cp932Encoding::~Cp932Encoding() {
  if (to_932_ != reinterpret_cast<iconv_t>(-1)) iconv_close(to_932_);
  if (from_932_ != reinterpret_cast<iconv_t>(-1)) iconv_close(from_932_);
}

// iconv's table maps some code points one way only, to the bytes of a look-alike (U+301C to the
// bytes of U+FF5E, U+00A5 to the backslash); Windows' table holds a code point only when its
// bytes map back to it, so a code point counts as held only when iconv's bytes come back as it.
// Windows' table also holds U+0080 as the byte 0x80, which iconv's leaves out.
std::optional<std::string> Cp932Encoding::Bytes(char32_t cp) {
  if (cp == 0x80) return std::string("\x80");
  std::string utf8;
  AppendUtf8(utf8, cp);
  std::optional<std::string> bytes = Convert(to_932_, utf8);
  if (!bytes || Convert(from_932_, *bytes) != utf8) return std::nullopt;
  return bytes;
}

std::string Cp932Encoding::ToAnsi(std::string_view utf8) {
  return WithCharacterReferences(utf8, [this](char32_t cp) { return Bytes(cp); });
}

std::string Cp932Encoding::FromAnsi(std::string_view bytes) {
  std::string utf8;
  for (std::size_t pos = 0; pos < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    const bool two = ((lead >= 0x81 && lead <= 0x9F) || lead >= 0xE0) && pos + 1 < bytes.size();
    const std::size_t length = two ? 2 : 1;
    std::optional<std::string> text;
    if (lead == 0x80) {
      text = "\u0080";
    } else {
      text = Convert(from_932_, std::string(bytes.substr(pos, length)));
    }
    if (text) {
      utf8 += *text;
      pos += length;
    } else {
      utf8 += "\uFFFD";
      ++pos;
    }
  }
  return utf8;
}

namespace {

std::string LocalPath(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

}  // namespace

bool LocalFiles::Create(const std::string& path, const std::string& bytes) {
  if (!writable) return false;
  const std::string local = LocalPath(path);
  std::FILE* f = std::fopen(local.c_str(), "wbx");  // x: only a file that does not exist yet
  if (f == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const bool closed = std::fclose(f) == 0;
  if (written && closed) return true;
  std::remove(local.c_str());
  return false;
}

bool LocalFiles::Append(const std::string& path, const std::string& bytes) {
  ++attempts_;
  if (!writable) return false;
  if (refuse_from > 0 && attempts_ >= refuse_from && !freed_) return false;
  const std::string local = LocalPath(path);
  std::ofstream out(local, std::ios::binary | std::ios::app);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return false;
  ++appends;
  return true;
}

}  // namespace trel::sim
