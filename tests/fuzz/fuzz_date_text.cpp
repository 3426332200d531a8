// The date-row normalisation on any text: no crash, and the result always names a year.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "walk/date_text.h"

const trel::page::PageIds kIds;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string t = trel::NormaliseDateText(text, 2025, kIds);
  if (t.find("年") == std::string::npos) std::abort();
  return 0;
}
