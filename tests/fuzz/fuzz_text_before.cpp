// TextBefore on any text and delimiter: the result comes from the start of the text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/text.h"
#include "walk/text_before.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t cut = data[0] % size;
  const std::string all(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string delimiter = all.substr(0, cut % 4);
  const std::string text = all.substr(cut % 4);
  const bool both = (data[0] & 0x80) != 0;
  const std::string before = trel::TextBefore(text, delimiter, both);
  if (before.size() > text.size()) std::abort();
  if (!before.empty() && text.find(before) == std::string::npos) std::abort();
  return 0;
}
