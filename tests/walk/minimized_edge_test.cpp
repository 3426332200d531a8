// Runs while Edge's window is minimised: refused at the start before the page is read; during a
// walk, the viewer that stood still is explained before the error stop, and nothing is trashed
// after the minimising.
#include "walk/walk_fixture.h"

namespace trel::test {
namespace {

const std::string kAtStart =
    "Edgeのウィンドウが最小化されています。\r\n"
    "Edgeを元のサイズに戻し、写真または動画を表示してから、もう一度押してください。";
const std::string kInWalk =
    "Edgeのウィンドウが最小化されたため、写真が次に進みませんでした。\r\n"
    "Edgeを表示したまま（最小化せず、ほかのウィンドウで覆わず、画面をロックせずに）"
    "処理してください。";

class MinimizedEdge : public WalkFixture {};

TEST_F(MinimizedEdge, AtTheStartTheRunIsRefusedBeforeThePageIsRead) {
  sim::SimBrowser browser;
  browser.minimized = true;
  browser.wakes_ms = 800;
  Open({Photo("p1", "2024年5月1日"), Photo("p2", "2024年4月1日")}, browser);
  WhenJudging(0, [] {});  // records the items judged
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkOwn, true));
  ASSERT_TRUE(win().UserPress(Ctl::cmdStart));
  EXPECT_EQ(Titles(),
            (std::vector<std::string>{"危険削除条件アラート", "", "フォト　ページエラー"}));
  const sim::ShownBox* box = Box("フォト　ページエラー");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text, kAtStart);
  EXPECT_EQ(box->buttons, MsgButtons::OK);
  EXPECT_EQ(box->icon, MsgIcon::Information);
  EXPECT_EQ(world.tree.page_reads, 0);
  EXPECT_TRUE(judged_ids.empty());
  EXPECT_TRUE(edge().trashed().empty());
  EXPECT_EQ(edge().held_presses, 0);
  EXPECT_TRUE(LogFiles().empty());
  EXPECT_TRUE(win().Enabled(Ctl::cmdStart));
}

TEST_F(MinimizedEdge, ShownWindowIsNotRefused) {
  Open({Photo("p1", "2024年5月1日")});
  ASSERT_TRUE(Passes(CheckActivePhotosPage(walk())));
  EXPECT_TRUE(Passes(PrepareViewer(walk())));
  EXPECT_TRUE(Titles().empty());
}

struct DuringCase {
  const char* what;
  bool test_run;
  int minimize_ms;  // after the second item is first shown
  std::vector<std::string> trashed;
};

class MinimizedDuringRun : public WalkFixture, public ::testing::WithParamInterface<DuringCase> {};

// The second item is kept (it uses no storage) and the window is minimised while it is shown: the
// viewer does not move on, and the walk stops on its limit after saying why.
TEST_P(MinimizedDuringRun, SaysWhyThenStops) {
  const DuringCase& c = GetParam();
  sim::SimItem kept = Photo("p2", "2024年4月2日");
  kept.free_storage = true;
  kept.minimize_ms = c.minimize_ms;
  Open({Photo("p1", "2024年5月1日"), kept, Photo("p3", "2024年4月1日"),
        Photo("p4", "2024年3月1日")});
  WhenJudging(0, [] {});  // records the items judged
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkOwn, true));
  ASSERT_TRUE(win().UserPress(c.test_run ? Ctl::cmdTest : Ctl::cmdStart));
  std::vector<std::string> titles = {"", "処理エラー", "処理エラー"};
  if (!c.test_run) titles.insert(titles.begin(), "危険削除条件アラート");
  ASSERT_EQ(Titles(), titles);
  const auto& boxes = win().boxes;
  const sim::ShownBox& why = boxes[boxes.size() - 2];
  EXPECT_EQ(why.text, kInWalk);
  EXPECT_EQ(why.buttons, MsgButtons::OK);
  EXPECT_EQ(why.icon, MsgIcon::Information);
  EXPECT_EQ(boxes.back().text, "エラーのため処理を中止しました");
  EXPECT_EQ(edge().trashed(), c.trashed);
  EXPECT_EQ(judged_ids, (std::vector<std::string>{"p1", "p2"}));
  EXPECT_EQ(edge().shown_id(), "p2");
  EXPECT_GE(edge().held_presses, 1);  // the next press
  EXPECT_EQ(Rows().size(), 3u);       // the header, p1 and p2
}

INSTANTIATE_TEST_SUITE_P(Table, MinimizedDuringRun,
                         ::testing::Values(DuringCase{"real_run_at_once", false, 1, {"p1"}},
                                           DuringCase{"real_run_while_judging", false, 20, {"p1"}},
                                           DuringCase{"test_run", true, 1, {}}),
                         [](const auto& param_info) { return std::string(param_info.param.what); });

}  // namespace
}  // namespace trel::test
