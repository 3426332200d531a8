#include "walk/failure.h"

#include <gtest/gtest.h>

#include "walk/viewer_fixture.h"

namespace trel::test {
namespace {

// Every failure, the last one added too, has its own row: a text and a title of its own kind of
// box.
TEST(FailureTable, EveryFailureHasARow) {
  for (std::size_t i = 0; i < kFailureCount; ++i) {
    const Failure failure = FailureOf(static_cast<Failed>(i), "DETAIL");
    EXPECT_EQ(failure.what, static_cast<Failed>(i));
    EXPECT_FALSE(failure.text.empty()) << i;
    EXPECT_FALSE(failure.title.empty()) << i;
    EXPECT_EQ(failure.text.find("{}"), std::string::npos) << i;
  }
}

TEST(FailureTable, TheDetailGoesWhereTheTextLeavesItsPlace) {
  EXPECT_EQ(FailureOf(Failed::NotAnItem, "アルバム").text,
            "開始動画、または開始写真が正しく選択されていません。\r\n現在の選択：アルバム");
  EXPECT_EQ(FailureOf(Failed::LogNotBegun, "C:\\log.csv").text,
            "処理ログを書き込めません。\r\nC:\\log.csv\r\nログなしで続行しますか？");
}

class ShowingFailures : public ViewerFixture {};

// The window comes to the front and the page's structure is written only where the failure says.
TEST_F(ShowingFailures, FrontAndStructureAsTheFailureSays) {
  Open({Photo("a", "2024年5月1日")});
  ShowFailure(walk(), FailureOf(Failed::NoNextButton));
  EXPECT_TRUE(win().activations.empty());
  EXPECT_EQ(LogFiles(".json").size(), 1u);
  ShowFailure(walk(), FailureOf(Failed::ErrorStop));
  EXPECT_FALSE(win().activations.empty());
  EXPECT_EQ(LogFiles(".json").size(), 1u);
  ASSERT_EQ(Titles(), (std::vector<std::string>{"処理エラー", "処理エラー"}));
  EXPECT_EQ(win().boxes[1].icon, MsgIcon::Exclamation);
}

// A structure written for a viewer that did not move on says so, under the error stop's box.
TEST_F(ShowingFailures, TheStructureGivesItsOwnReason) {
  Open({Photo("a", "2024年5月1日")});
  EXPECT_EQ(ShowFailure(walk(), FailureOf(Failed::NextItemNotShown)), MsgAnswer::OK);
  const auto files = LogFiles(".json");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(ReadBytes(docs + "/" + files[0]).find(R"("reason": "次の項目が表示されない")"),
            std::string::npos);
  EXPECT_EQ(win().boxes.at(0).text, "エラーのため処理を中止しました");
}

}  // namespace
}  // namespace trel::test
