#include "walk/log_row.h"

#include <gtest/gtest.h>

#include "cp932_cases.h"
#include "csv_reader.h"
#include "sim/sim_text.h"
#include "tool_fixture.h"

namespace trel::test {
namespace {

struct FieldCase {
  const char* field;
  const char* csv;   // as any field
  const char* page;  // as a field read from the page
};

class CsvFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CsvFields, QuoteAndGuard) {
  EXPECT_EQ(CsvField(GetParam().field), GetParam().csv);
  EXPECT_EQ(PageField(GetParam().field), GetParam().page);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CsvFields,
    ::testing::Values(FieldCase{"plain", "plain", "plain"}, FieldCase{"", "", ""},
                      FieldCase{"Canon, Inc.", "\"Canon, Inc.\"", "\"Canon, Inc.\""},
                      FieldCase{"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
                      FieldCase{"two\r\nlines", "\"two\r\nlines\"", "\"two\r\nlines\""},
                      FieldCase{"=1+1", "=1+1", "'=1+1"}, FieldCase{"+81", "+81", "'+81"},
                      FieldCase{"-3", "-3", "'-3"}, FieldCase{"@SUM(A1)", "@SUM(A1)", "'@SUM(A1)"},
                      FieldCase{"\tx", "\tx", "'\tx"}, FieldCase{"\rx", "\"\rx\"", "\"'\rx\""},
                      FieldCase{"=a,b", "\"=a,b\"", "\"'=a,b\""}, FieldCase{"a=b", "a=b", "a=b"},
                      FieldCase{" =x", " =x", " =x"}));

// The header, the retry line and a numbered line, as a reader of the log finds them.
TEST(LogRow, LinesOfTheLog) {
  EXPECT_EQ(LogHeader(),
            "No.,タイプ,取得日時,タイムスタンプ,カメラ名,絞りA,露出EV,焦点距離f,ISO,ファイル名,"
            "解像度MP,画像サイズ,保存元,ファイルサイズ,処理,エラー内容,容量カウント外");
  EXPECT_EQ(RetryLine(), "情報にアクセス不可 再トライ,,,,,,,,,,,,,,,");
  EXPECT_EQ(NumberedRow(12, BuildRow(ItemInfo{})), "12,,,,,,,,,,,,,,,,");
  EXPECT_EQ(ReadCsvRow(NumberedRow(12, BuildRow(ItemInfo{})))->size(), kLogColumns.size());
}

TEST(LogRow, SixteenFieldsInColumnOrder) {
  ItemInfo info;
  info.Kind = "写真";
  info.ReadAt = DateTime{*DateFromYmd(2025, 3, 1), 9 * 3600 + 5 * 60 + 3};
  info.ReadAtSet = true;
  info.Timestamp = "2024年5月1日 水 10:00";
  info.Exposure = " 1/120";
  info.Source = "=evilさんが共有フォトに保存しました";
  info.ErrorText = "削除判定情報なし";
  info.FreeStorage = "―";
  EXPECT_EQ(BuildRow(info),
            "写真,2025/03/01 9:05:03,2024年5月1日 水 10:00,,, 1/120,,,,,,"
            "'=evilさんが共有フォトに保存しました,,,削除判定情報なし,―");
  EXPECT_EQ(BuildRow(ItemInfo{}), ",,,,,,,,,,,,,,,");
}

// Each case's text in the log's bytes, and the tests' log reader gives the text back.
TEST(Cp932, WritesWhatTheCodePageHoldsAndReferencesTheRest) {
  sim::Cp932Encoding cp932;
  for (const Cp932Case& c : kCp932Cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = cp932.ToAnsi(c.text);
    EXPECT_EQ(bytes, c.bytes);
    if (c.reads_back) {
      EXPECT_EQ(FromCp932(bytes), c.text);
    }
  }
  EXPECT_EQ(FromCp932("\xFF"), "\uFFFD");  // a byte that starts no character in code page 932
}

// A name in the log reads one way only, whatever references the name itself holds.
TEST(Cp932, ReferencesInANameReadBackAsTheyWere) {
  sim::Cp932Encoding cp932;
  for (const char* name :
       {"&#x20BB7;", "&#x0026;", "&#x;", "&#xZZZZ;", "&&##x26;", "&#x41", "&#"}) {
    EXPECT_EQ(FromCp932(cp932.ToAnsi(name)), name);
  }
}

}  // namespace
}  // namespace trel::test
