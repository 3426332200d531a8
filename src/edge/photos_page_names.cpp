#include "edge/photos_page_names.h"

#include "common/text.h"

namespace trel::edge {

bool IsPhotosWindowTitle(const std::string& title, const page::PageIds& ids) {
  const std::size_t from = ByteOffsetOfChar(title, 2);
  if (from >= title.size()) return false;
  return title.find(ids.photos_title_suffix, from) != std::string::npos;
}

bool IsItemDocumentName(const std::string& name, const page::PageIds& ids) {
  return name.starts_with(ids.photo) || name.starts_with(ids.video);
}

}  // namespace trel::edge
