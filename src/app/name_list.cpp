#include "app/name_list.h"

#include "common/text.h"

namespace trel {

bool NameListIsEmpty(std::string_view text) {
  const std::string half = RemoveAll(RemoveAll(ToHalfWidth(text), " "), "\r\n");
  return half.empty();
}

void SplitNameList(std::string_view text, std::string_view separator,
                   std::set<std::string>& names) {
  if (NameListIsEmpty(text) || separator.empty()) return;
  std::string list = Trim(text);
  if (list.size() < separator.size() ||
      list.compare(list.size() - separator.size(), separator.size(), separator) != 0)
    list += separator;
  std::string name;
  std::size_t i = 0;
  while (i < list.size()) {
    if (FindNoCase(std::string_view(list).substr(i, separator.size()), separator) == 0) {
      std::string trimmed = Trim(name);
      if (!trimmed.empty()) names.insert(std::move(trimmed));
      name.clear();
      i += separator.size();
    } else {
      name.push_back(list[i]);
      ++i;
    }
  }
}

}  // namespace trel
