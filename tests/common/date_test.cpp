#include "common/date.h"

#include <gtest/gtest.h>

namespace trel::test {
namespace {

struct ReadCase {
  const char* text;
  const char* expect;  // "yyyy/mm/dd h:mm:ss", or "" when the text is not a date
};

class DateReader : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DateReader, ReadsOnlyRealDatesInTheKnownForms) {
  const ReadCase c = GetParam();
  auto value = ReadDate(c.text);
  EXPECT_EQ(value ? FormatDateTime(*value) : std::string(), c.expect) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DateReader,
    ::testing::Values(
        ReadCase{"2023/5/1", "2023/05/01 0:00:00"}, ReadCase{"2023/05/01", "2023/05/01 0:00:00"},
        ReadCase{"2023-5-1", "2023/05/01 0:00:00"}, ReadCase{"2024年5月1日", "2024/05/01 0:00:00"},
        ReadCase{"  2023/5/1  ", "2023/05/01 0:00:00"},
        ReadCase{"2023/5/1 9:05", "2023/05/01 9:05:00"},
        ReadCase{"2023/5/1 23:59:59", "2023/05/01 23:59:59"},
        ReadCase{"2024年5月1日 10:00", "2024/05/01 10:00:00"},
        ReadCase{"２０２３／５／１", "2023/05/01 0:00:00"},
        ReadCase{"２０２３年５月１日", "2023/05/01 0:00:00"},
        ReadCase{"2024/2/29", "2024/02/29 0:00:00"}, ReadCase{"0100/1/1", "0100/01/01 0:00:00"},
        ReadCase{"9999/12/31", "9999/12/31 0:00:00"}, ReadCase{"2023/2/29", ""},
        ReadCase{"2023/13/1", ""}, ReadCase{"2023/4/31", ""}, ReadCase{"2023/0/1", ""},
        ReadCase{"99/1/1", ""}, ReadCase{"10000/1/1", ""}, ReadCase{"2023/5-1", ""},
        ReadCase{"2023年5月1", ""}, ReadCase{"2023/5/1 24:00", ""}, ReadCase{"2023/5/1 9:60", ""},
        ReadCase{"2023/5/1 9", ""}, ReadCase{"2023/5/1x", ""}, ReadCase{"2023/005/1", ""},
        ReadCase{"abc", ""}, ReadCase{"", ""}, ReadCase{"5月1日", ""}));

TEST(Dates, DayNumbersRunFrom18991230) {
  EXPECT_EQ(DateFromYmd(1899, 12, 30)->days, 0);
  EXPECT_EQ(DateFromYmd(4637, 11, 26)->days, 1000000);
  EXPECT_EQ(FormatDateSlash(kLatestDate), "4637/11/26");
  EXPECT_EQ(FormatDateSlash(kEarliestDate), "1899/12/30");
  for (int days : {0, 1, 59, 60, 61, 36525, 45658, 1000000}) {
    Ymd ymd = YmdFromDate(Date{days});
    EXPECT_EQ(DateFromYmd(ymd.year, ymd.month, ymd.day)->days, days);
  }
}

TEST(Dates, FormatsAndCarries) {
  const DateTime t{*DateFromYmd(2025, 3, 1), 9 * 3600 + 5 * 60 + 3};
  EXPECT_EQ(FormatDateTime(t), "2025/03/01 9:05:03");
  EXPECT_EQ(FormatStamp(t), "20250301_090503");
  EXPECT_EQ(FormatStamp(AddSeconds(DateTime{*DateFromYmd(2024, 12, 31), 86399}, 1)),
            "20250101_000000");
}

}  // namespace
}  // namespace trel::test
