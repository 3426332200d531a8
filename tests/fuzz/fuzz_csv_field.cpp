// The CSV field writer on any text: the field reads back as one field holding the text (with the
// apostrophe that guards a formula).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "walk/log_row.h"

namespace {

// Reads one CSV field that must span the whole text.
bool ReadOne(const std::string& csv, std::string& out) {
  out.clear();
  if (csv.empty() || csv[0] != '"') {
    if (csv.find_first_of(",\"\r\n") != std::string::npos) return false;
    out = csv;
    return true;
  }
  for (size_t i = 1; i < csv.size(); ++i) {
    if (csv[i] != '"') {
      out.push_back(csv[i]);
    } else if (i + 1 < csv.size() && csv[i + 1] == '"') {
      out.push_back('"');
      ++i;
    } else {
      return i + 1 == csv.size();
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string back;
  if (!ReadOne(trel::CsvField(text), back) || back != text) std::abort();
  if (!ReadOne(trel::PageField(text), back)) std::abort();
  const bool guarded = !text.empty() && std::string("=+-@\t\r").find(text[0]) != std::string::npos;
  if (back != (guarded ? "'" + text : text)) std::abort();
  return 0;
}
