// Calendar days and local date-times, the one date reader of the tool, and its date formats.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trel {

// A calendar day counted from 1899-12-30 (day 0).
struct Date {
  int32_t days = 0;
  auto operator<=>(const Date&) const = default;
};

// A local date and time of day.
struct DateTime {
  Date date;
  int32_t seconds = 0;  // since midnight, 0..86399
  auto operator<=>(const DateTime&) const = default;
};

struct Ymd {
  int year = 0;
  int month = 0;
  int day = 0;
};

// The default bounds of a run: day 1,000,000 and day 0.
inline constexpr Date kLatestDate{1000000};
inline constexpr Date kEarliestDate{0};

// A real calendar date of the years 100 to 9999, or nothing.
std::optional<Date> DateFromYmd(int year, int month, int day);
Ymd YmdFromDate(Date date);

// Reads a date typed by a user or shown by the page: y/m/d, y-m-d or y年m月d日 (a year of three or
// four digits, one or two digits for month and day), optionally followed by blanks and a time of
// day h:mm or h:mm:ss. Full-width digits and signs count as their half-width forms. Anything
// else is not a date.
std::optional<DateTime> ReadDate(std::string_view text);

// "yyyy/mm/dd".
std::string FormatDateSlash(Date date);
// "yyyy/mm/dd h:mm:ss", as Japanese regional settings write a date and time.
std::string FormatDateTime(const DateTime& value);
// "yyyymmdd_hhmmss".
std::string FormatStamp(const DateTime& value);

// Adds whole seconds, carrying into the date.
DateTime AddSeconds(const DateTime& value, int64_t seconds);

}  // namespace trel
