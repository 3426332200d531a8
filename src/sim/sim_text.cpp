#include "sim/sim_text.h"

#include <iconv.h>

#include <cstdio>
#include <fstream>
#include <optional>

#include "common/text.h"

namespace trel::sim {
namespace {

// One character through iconv; nothing when code page 932 cannot hold it.
std::optional<std::string> EncodeOne(iconv_t cd, std::string_view utf8) {
  std::string in(utf8);
  char out[16];
  char* in_ptr = in.data();
  std::size_t in_left = in.size();
  char* out_ptr = out;
  std::size_t out_left = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1))
    return std::nullopt;
  return std::string(out, static_cast<std::size_t>(out_ptr - out));
}

}  // namespace

std::string Cp932Encoding::ToAnsi(std::string_view utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  std::string result;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t start = pos;
    const char32_t cp = DecodeUtf8(utf8, pos);
    if (cp < 0x80) {
      result.push_back(static_cast<char>(cp));
      continue;
    }
    std::optional<std::string> bytes;
    if (cd != reinterpret_cast<iconv_t>(-1) && cp != 0xFFFD)
      bytes = EncodeOne(cd, utf8.substr(start, pos - start));
    result += bytes ? *bytes : "?";
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return result;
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
