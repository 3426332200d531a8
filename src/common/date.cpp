#include "common/date.h"

#include "common/text.h"

namespace trel {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

constexpr int64_t kSerialOf1970 = 25569;

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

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
  if (year < 100 || year > 9999 || month < 1 || month > 12) return std::nullopt;
  if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  return Date{static_cast<int32_t>(DaysFromCivil(year, month, day) + kSerialOf1970)};
}

Ymd YmdFromDate(Date date) {
  int64_t z = static_cast<int64_t>(date.days) - kSerialOf1970 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return Ymd{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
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
