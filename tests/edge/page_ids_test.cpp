#include "edge/page_ids.h"

#include <gtest/gtest.h>

#include <set>

namespace trel::test {
namespace {

using page::PageIds;

TEST(PageIds, EveryKeyNamesAnIdentifierOfItsOwn) {
  std::set<std::string> keys;
  const PageIds defaults;
  for (const page::PageIdKey& key : page::PageIdKeys()) {
    EXPECT_TRUE(keys.insert(std::string(key.key)).second) << key.key;
    PageIds changed;
    changed.*(key.member) = "x";
    int differences = 0;
    for (const page::PageIdKey& other : page::PageIdKeys())
      differences += changed.*(other.member) != defaults.*(other.member) ? 1 : 0;
    EXPECT_EQ(differences, 1) << key.key;
  }
  // Every identifier has a key: the struct holds nothing but the keyed strings.
  EXPECT_EQ(sizeof(PageIds), keys.size() * sizeof(std::string));
}

TEST(PageIds, AFileReplacesOnlyTheKeysItNames) {
  PageIds ids;
  int count = 0;
  page::PageIdsError error;
  ASSERT_TRUE(
      page::ReadPageIds("\xEF\xBB\xBF{\"viewer_class\": \"Ab1 Cd2\",\n \"edge_window_class\": "
                        "\"Chrome_WidgetWin_2\"}",
                        ids, count, error))
      << error.message;
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ids.viewer_class, "Ab1 Cd2");
  EXPECT_EQ(ids.edge_window_class, "Chrome_WidgetWin_2");
  EXPECT_EQ(ids.trash_dialog_class, PageIds{}.trash_dialog_class);
  EXPECT_EQ(ids.camera_label, "カメラ名: ");

  ASSERT_TRUE(page::ReadPageIds("{}", ids, count, error));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ids.viewer_class, "Ab1 Cd2");
}

TEST(PageIds, ABadFileChangesNothing) {
  PageIds ids;
  int count = 0;
  page::PageIdsError error;
  EXPECT_FALSE(
      page::ReadPageIds("{\"viewer_class\": \"new\", \"prev_button_name\": 1}", ids, count, error));
  EXPECT_EQ(ids.viewer_class, PageIds{}.viewer_class);
  EXPECT_EQ(error.message, "the value of \"prev_button_name\" must be a text");
}

// What the person is told of a bad file: its name, the line, the column and, in Japanese, what
// is wrong there.
struct BadFileCase {
  const char* name;
  std::string text;
  const char* told;
};

class BadFiles : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadFiles, AreToldInJapanese) {
  PageIds ids;
  int count = 0;
  page::PageIdsError error;
  ASSERT_FALSE(page::ReadPageIds(GetParam().text, ids, count, error));
  EXPECT_EQ(page::PageIdsErrorText("trelbick-page.json", error), GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadFiles,
    ::testing::Values(
        BadFileCase{"UnknownKey", "{\n  \"viewer_klass\": \"x\"\n}",
                    "trelbick-page.json 2行19列: 「viewer_klass」という識別子はありません。"},
        BadFileCase{"NotAText", "{\"prev_button_name\": 1}",
                    "trelbick-page.json 1行22列: 「prev_button_name」の値が文字列ではありません。"},
        BadFileCase{"EmptyText", "{\"iso\": \"\"}",
                    "trelbick-page.json 1行9列: 「iso」の値が空です。"},
        BadFileCase{"NotAnObject", "[\"iso\"]",
                    "trelbick-page.json 1行1列: 全体が { } で囲んだ識別子と値の組ではありません。"},
        BadFileCase{"NotJson",
                    "{\"iso\": ", "trelbick-page.json 1行9列: JSON の書き方に誤りがあります。"},
        BadFileCase{"Empty", "", "trelbick-page.json 1行1列: JSON の書き方に誤りがあります。"},
        BadFileCase{"TooLarge", "{\"iso\": \"" + std::string(5 * 1024 * 1024, 'x') + "\"}",
                    "trelbick-page.json 1行1列: ファイルが大きすぎます（4 MiB まで）。"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PageIds, AHugeFileIsRefusedUnread) {
  PageIds ids;
  int count = 0;
  page::PageIdsError error;
  const std::string huge = "{\"viewer_class\": \"" + std::string(10 * 1024 * 1024, 'x') + "\"}";
  EXPECT_FALSE(page::ReadPageIds(huge, ids, count, error));
  EXPECT_EQ(error.message, "the file is larger than 4 MiB");
  EXPECT_EQ(ids.viewer_class, PageIds{}.viewer_class);
}

}  // namespace
}  // namespace trel::test
