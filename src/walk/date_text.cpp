#include "walk/date_text.h"

#include "common/text.h"
#include "edge/page_ids.h"

namespace trel {

std::string NormaliseDateText(std::string_view row_name, int current_year,
                              const page::PageIds& ids) {
  std::string t = RemoveAll(RemoveAll(row_name, ids.date_taken_label), ids.time_taken_label);
  if (auto gmt = t.find(ids.gmt); gmt != std::string::npos) t = Trim(t.substr(0, gmt));
  if (!Contains(t, ids.year_mark)) t = PadNumber(current_year, 4) + ids.year_mark + t;
  return t;
}

}  // namespace trel
