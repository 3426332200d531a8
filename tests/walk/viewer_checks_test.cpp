#include "walk/viewer_checks.h"

#include "walk/viewer_fixture.h"

namespace trel::test {
namespace {

class ViewerChecks : public ViewerFixture {};

struct TitleCase {
  const char* name;
  bool passes;
};

class WindowTitles : public ViewerFixture, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(WindowTitles, SuffixCountsFromTheThirdCharacter) {
  sim::SimBrowser browser;
  browser.photos_window = false;
  browser.windows = {GetParam().name};
  Open({}, browser);
  EXPECT_EQ(Passes(CheckActivePhotosPage(walk())), GetParam().passes);
  EXPECT_EQ(run().elm.elmEdgeWindow != nullptr, GetParam().passes);
  EXPECT_EQ(Shown("フォト　ページエラー"), !GetParam().passes);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowTitles,
                         ::testing::Values(TitleCase{"写真 - Google フォト - Microsoft Edge", true},
                                           TitleCase{"ab - Google フォト", true},
                                           TitleCase{"写真 - Google フォト", true},
                                           TitleCase{"a - Google フォト", false},
                                           TitleCase{" - Google フォト", false},
                                           TitleCase{"写真 - google フォト", false},
                                           TitleCase{"写", false}, TitleCase{"", false}));

TEST_F(ViewerChecks, FirstMatchingWindowAmongSeveralIsKept) {
  sim::SimBrowser browser;
  browser.windows = {"新しいタブ - 個人 - Microsoft Edge", "Bing - 個人 - Microsoft Edge"};
  Open({Photo("p1", "2024年5月1日")}, browser);
  ASSERT_TRUE(Passes(CheckActivePhotosPage(walk())));
  EXPECT_EQ(run().elm.elmEdgeWindow->CurrentName().value,
            "写真 - Google フォト - 個人 - Microsoft Edge");
}

// The item's kind is known by its whole name, however long the identifiers file makes it.
TEST_F(ViewerChecks, KindNamesFromTheIdentifiersAreRecognisedWhole) {
  sim::SimBrowser browser;
  browser.page.photo = "Photo";
  browser.page.video = "Video";
  Open({Photo("p1", "2024年5月1日")}, browser);
  tool->ids.photo = "Photo";
  tool->ids.video = "Video";
  ASSERT_TRUE(Passes(CheckActivePhotosPage(walk())));
  EXPECT_TRUE(Passes(PrepareViewer(walk())));
  EXPECT_FALSE(Shown("選択エラー"));
}

TEST_F(ViewerChecks, NoBrowserWindowIsAPageError) {
  sim::SimBrowser browser;
  browser.photos_window = false;
  Open({}, browser);
  EXPECT_FALSE(Passes(CheckActivePhotosPage(walk())));
  ASSERT_EQ(win().boxes.size(), 1u);
  EXPECT_EQ(win().boxes[0].text, "EdgeのアクティブページがGoogleフォトではありません。");
  EXPECT_EQ(win().boxes[0].title, "フォト　ページエラー");
  EXPECT_EQ(win().activations.size(), 1u);
}

TEST_F(ViewerChecks, WindowGoneBeforeItsNameIsReadIsAPageErrorNotACrash) {
  Open({Photo("p1", "2024年5月1日")});
  edge().window->silent_until = sim::SimNode::kNever;
  EXPECT_FALSE(Passes(CheckActivePhotosPage(walk())));
  EXPECT_TRUE(Shown("フォト　ページエラー"));
}

struct DocumentCase {
  const char* title;
  bool passes;
};

class DocumentTitles : public ViewerFixture, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(DocumentTitles, AnItemMustBeOpen) {
  sim::SimBrowser browser;
  browser.page_title = GetParam().title;
  Open({Photo("p1", "2024年5月1日")}, browser);
  ASSERT_TRUE(Passes(CheckActivePhotosPage(walk())));
  EXPECT_EQ(Passes(PrepareViewer(walk())), GetParam().passes);
  if (!GetParam().passes) {
    ASSERT_EQ(win().boxes.size(), 1u);
    EXPECT_EQ(win().boxes[0].title, "選択エラー");
    EXPECT_EQ(win().boxes[0].text,
              std::string("開始動画、または開始写真が正しく選択されていません。\r\n現在の選択：") +
                  GetParam().title);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DocumentTitles,
                         ::testing::Values(DocumentCase{"写真", true},
                                           DocumentCase{"動画 - Google フォト", true},
                                           DocumentCase{"写", false}, DocumentCase{" 写真", false},
                                           DocumentCase{"フォト - Google フォト", false}));

TEST_F(ViewerChecks, KeepsTheViewerElements) {
  Open({Photo("p1", "2024年5月1日"), Photo("p2", "2024年4月1日")});
  ASSERT_TRUE(Passes(CheckActivePhotosPage(walk())));
  ASSERT_TRUE(Passes(PrepareViewer(walk())));
  const ViewerElements& elm = run().elm;
  EXPECT_EQ(elm.elmDocument->CurrentName().value, "写真 - Google フォト");
  EXPECT_EQ(elm.elmNextButton->CurrentName().value, "次の写真を表示");
  EXPECT_EQ(elm.elmTrashButton->CurrentName().value, "ゴミ箱に移動");
  EXPECT_TRUE(elm.elmViewer && elm.elmViewerToolbar);
  EXPECT_EQ(edge().info_button->invoke_count, 0);  // an open panel is not toggled
  EXPECT_TRUE(win().boxes.empty());
}

TEST_F(ViewerChecks, ClosedInfoPanelIsOpened) {
  sim::SimBrowser browser;
  browser.info_panel_open = false;
  Open({Photo("p1", "2024年5月1日")}, browser);
  ASSERT_TRUE(Passes(CheckActivePhotosPage(walk())));
  ASSERT_TRUE(Passes(PrepareViewer(walk())));
  EXPECT_EQ(edge().info_button->invoke_count, 1);
  EXPECT_TRUE(LocateInfoList(walk()));
}

TEST_F(ViewerChecks, TrashButtonOnlyAmongTheMenuBarsChildren) {
  sim::SimBrowser browser;
  browser.trash_button = false;
  Open({Photo("p1", "2024年5月1日")}, browser);
  edge().viewer->Add(uia::kButton, "ゴミ箱に移動")->MakeButton();
  edge().menu_bar->children[0]->Add(uia::kButton, "ゴミ箱に移動")->MakeButton();
  ASSERT_TRUE(Passes(CheckActivePhotosPage(walk())));
  EXPECT_FALSE(Passes(PrepareViewer(walk())));
  ASSERT_EQ(win().boxes.size(), 1u);
  EXPECT_EQ(win().boxes[0].text, "「ゴミ箱に移動」のボタンが取得できませんでした。");
  EXPECT_EQ(win().boxes[0].title, "処理エラー");
  EXPECT_TRUE(win().activations.empty());
}

TEST_F(ViewerChecks, NextButtonAnywhereUnderTheViewerOrAnError) {
  sim::SimBrowser browser;
  browser.next_button = false;
  Open({Photo("p1", "2024年5月1日")}, browser);
  ASSERT_TRUE(Passes(CheckActivePhotosPage(walk())));
  EXPECT_FALSE(Passes(PrepareViewer(walk())));
  EXPECT_EQ(win().boxes.at(0).text, "「次の写真を表示」のボタンが取得できませんでした。");
}

TEST_F(ViewerChecks, ViewerMissingIsAProcessingError) {
  sim::SimBrowser browser;
  Open({Photo("p1", "2024年5月1日")}, browser);
  edge().viewer->hidden = true;
  ASSERT_TRUE(Passes(CheckActivePhotosPage(walk())));
  EXPECT_FALSE(Passes(PrepareViewer(walk())));
  EXPECT_EQ(win().boxes.at(0).text, "写真・動画ページの要素が取得できませんでした。");
}

TEST_F(ViewerChecks, InfoButtonMissingIsItsOwnError) {
  sim::SimBrowser browser;
  browser.info_panel_open = false;
  Open({Photo("p1", "2024年5月1日")}, browser);
  edge().info_button->hidden = true;
  ASSERT_TRUE(Passes(CheckActivePhotosPage(walk())));
  EXPECT_FALSE(Passes(PrepareViewer(walk())));
  EXPECT_EQ(win().boxes.at(0).text, "情報を開くボタンの押下に失敗しました。");
}

TEST_F(ViewerChecks, DocumentLookupFailureIsAProcessingError) {
  Open({Photo("p1", "2024年5月1日")});
  edge().document->automation_id = "Other";
  ASSERT_TRUE(Passes(CheckActivePhotosPage(walk())));
  EXPECT_FALSE(Passes(PrepareViewer(walk())));
  EXPECT_EQ(win().boxes.at(0).text, "EdgeのDocument要素の取得に失敗しました。");
  EXPECT_EQ(win().boxes.at(0).title, "処理エラー");
}

}  // namespace
}  // namespace trel::test
