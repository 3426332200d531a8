// The text of an item's log row and the CSV rules of its fields.
#pragma once

#include <string>
#include <string_view>

#include "walk/item_info.h"

namespace trel {

// A field as CSV writes it: quoted (inner quotes doubled) when it holds a comma, a double quote,
// CR or LF; unchanged otherwise.
std::string CsvField(std::string_view field);

// A field read from the page: a leading "=", "+", "-", "@", tab or CR gets an apostrophe in front
// (a spreadsheet would run it as a formula), then the CSV rule.
std::string PageField(std::string_view field);

// The sixteen fields of the record joined by ",".
std::string BuildRow(const ItemInfo& info);

}  // namespace trel
