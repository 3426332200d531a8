#include "common/date.h"

#include <chrono>

#include "common/text.h"

namespace trel {
namespace {

namespace chrono = std::chrono;

// Day 0 of the serial dates.
constexpr chrono::sys_days kDayZero = chrono::year{1899} / chrono::December / 30;

// Reads between `min` and `max` ASCII digits at `pos`.
std::optional<int> Digits(std::string_view s, std::size_t& pos, int min, int max) {
  int n = 0;
  int value = 0;
  while (pos < s.size() && n < max && s[pos] >= '0' && s[pos] <= '9') {
    value = value * 10 + (s[pos] - '0');
    ++pos;
    ++n;
  }
  if (n < min) return std::nullopt;
  if (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') return std::nullopt;
  return value;
}

bool Literal(std::string_view s, std::size_t& pos, std::string_view lit) {
  if (s.substr(pos, lit.size()) != lit) return false;
  pos += lit.size();
  return true;
}

}  // namespace

std::optional<Date> DateFromYmd(int year, int month, int day) {
  // Month and day are checked before they are narrowed to the calendar's types.
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
    return std::nullopt;
  const chrono::year_month_day ymd{chrono::year{year}, chrono::month{static_cast<unsigned>(month)},
                                   chrono::day{static_cast<unsigned>(day)}};
  if (!ymd.ok()) return std::nullopt;
  return Date{static_cast<int32_t>((chrono::sys_days{ymd} - kDayZero).count())};
}

Ymd YmdFromDate(Date date) {
  const chrono::year_month_day ymd{kDayZero + chrono::days{date.days}};
  return Ymd{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
             static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

std::optional<DateTime> ReadDate(std::string_view raw) {
  const std::string s = Trim(ToHalfWidth(raw));
  std::size_t pos = 0;
  auto year = Digits(s, pos, 3, 4);
  if (!year) return std::nullopt;
  std::string_view sep2;
  std::string_view tail;
  if (Literal(s, pos, "/")) {
    sep2 = "/";
  } else if (Literal(s, pos, "-")) {
    sep2 = "-";
  } else if (Literal(s, pos, "年")) {
    sep2 = "月";
    tail = "日";
  } else {
    return std::nullopt;
  }
  auto month = Digits(s, pos, 1, 2);
  if (!month || !Literal(s, pos, sep2)) return std::nullopt;
  auto day = Digits(s, pos, 1, 2);
  if (!day || (!tail.empty() && !Literal(s, pos, tail))) return std::nullopt;
  auto date = DateFromYmd(*year, *month, *day);
  if (!date) return std::nullopt;
  DateTime result{*date, 0};
  if (pos == s.size()) return result;
  std::size_t blanks = pos;
  while (pos < s.size() && s[pos] == ' ') ++pos;
  if (pos == blanks) return std::nullopt;
  auto hour = Digits(s, pos, 1, 2);
  if (!hour || !Literal(s, pos, ":")) return std::nullopt;
  auto minute = Digits(s, pos, 2, 2);
  if (!minute) return std::nullopt;
  int second = 0;
  if (Literal(s, pos, ":")) {
    auto sec = Digits(s, pos, 2, 2);
    if (!sec) return std::nullopt;
    second = *sec;
  }
  if (pos != s.size() || *hour > 23 || *minute > 59 || second > 59) return std::nullopt;
  result.seconds = *hour * 3600 + *minute * 60 + second;
  return result;
}

std::string FormatDateSlash(Date date) {
  Ymd ymd = YmdFromDate(date);
  return PadNumber(ymd.year, 4) + "/" + PadNumber(ymd.month, 2) + "/" + PadNumber(ymd.day, 2);
}

std::string FormatDateTime(const DateTime& value) {
  const int h = value.seconds / 3600;
  const int m = value.seconds / 60 % 60;
  const int s = value.seconds % 60;
  return FormatDateSlash(value.date) + " " + std::to_string(h) + ":" + PadNumber(m, 2) + ":" +
         PadNumber(s, 2);
}

std::string FormatStamp(const DateTime& value) {
  Ymd ymd = YmdFromDate(value.date);
  const int h = value.seconds / 3600;
  const int m = value.seconds / 60 % 60;
  const int s = value.seconds % 60;
  return PadNumber(ymd.year, 4) + PadNumber(ymd.month, 2) + PadNumber(ymd.day, 2) + "_" +
         PadNumber(h, 2) + PadNumber(m, 2) + PadNumber(s, 2);
}

DateTime AddSeconds(const DateTime& value, int64_t seconds) {
  int64_t total = static_cast<int64_t>(value.date.days) * 86400 + value.seconds + seconds;
  int64_t days = total >= 0 ? total / 86400 : (total - 86399) / 86400;
  return DateTime{Date{static_cast<int32_t>(days)}, static_cast<int32_t>(total - days * 86400)};
}

}  // namespace trel
