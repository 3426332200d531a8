// The date reader on any text: no crash, and what it reads writes back to the same day.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/date.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto value = trel::ReadDate(text);
  if (!value) return 0;
  if (value->seconds < 0 || value->seconds >= 86400) std::abort();
  auto again = trel::ReadDate(trel::FormatDateSlash(value->date));
  if (!again || again->date != value->date) std::abort();
  return 0;
}
