#include "walk/date_text.h"

#include "common/text.h"
#include "walk/page_ids.h"

namespace trel {

std::string NormaliseDateText(std::string_view row_name, int current_year) {
  std::string t = RemoveAll(RemoveAll(row_name, page::kDateTakenLabel), page::kTimeTakenLabel);
  if (auto gmt = t.find(page::kGmt); gmt != std::string::npos) t = Trim(t.substr(0, gmt));
  if (!Contains(t, page::kYearMark))
    t = PadNumber(current_year, 4) + std::string(page::kYearMark) + t;
  return t;
}

}  // namespace trel
