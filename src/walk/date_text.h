// The date-taken text of the info panel, cleaned of its labels and time zone.
#pragma once

#include <string>
#include <string_view>

#include "edge/page_ids.h"

namespace trel {

// "撮影日: 2024年5月1日 撮影時刻: 水 10:00 GMT+09:00" gives "2024年5月1日 水 10:00"; a text
// without a year gets `current_year` and "年" in front.
std::string NormaliseDateText(std::string_view row_name, int current_year,
                              const page::PageIds& ids);

}  // namespace trel
