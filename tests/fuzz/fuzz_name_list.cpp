// The name-list splitter on any text: every name is non-empty, trimmed and has no line break.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "app/name_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::set<std::string> names;
  trel::SplitNameList(text, "\r\n", names);
  for (const std::string& name : names) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ') std::abort();
    if (name.find("\r\n") != std::string::npos) std::abort();
  }
  if (trel::NameListIsEmpty(text) && !names.empty()) std::abort();
  return 0;
}
