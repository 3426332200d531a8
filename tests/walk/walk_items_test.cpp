#include "walk/walk_items.h"

#include "sim/sim_text.h"
#include "walk/processing_log.h"
#include "walk/walk_fixture.h"

namespace trel::test {
namespace {

const std::string kHeader(kLogHeader);

std::vector<sim::SimItem> SmallLibrary() {
  sim::SimItem free = Photo("p2", "2024年4月2日");
  free.free_storage = true;
  sim::SimItem video = Photo("v1", "2024年4月1日");
  video.video = true;
  video.camera.reset();
  video.megapixels.reset();
  video.image_size.reset();
  video.file_name = "v1.mp4";
  return {Photo("p1", "2024年5月1日"), Shared("s1", "2024年4月3日", "山田"), free, video};
}

class Walk : public WalkFixture {
 protected:
  void SetUp() override {
    Open(SmallLibrary());
    ASSERT_TRUE(win().UserSetChecked(Ctl::chkOwn, true));
  }
};

// Runs over a library of the test's own.
class WalkOwn : public WalkFixture {
 protected:
  void OpenOwn(std::vector<sim::SimItem> items) {
    Open(std::move(items));
    ASSERT_TRUE(win().UserSetChecked(Ctl::chkOwn, true));
  }
};

TEST_F(Walk, TestRunMarksTargetsAndDeletesNothing) {
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"", "終了"}));
  EXPECT_EQ(Box("終了")->text, "処理が終了しました。");
  EXPECT_TRUE(edge().trashed().empty());
  EXPECT_EQ(edge().next_presses, 3);  // the fourth press fails at the last item
  EXPECT_EQ(run().ProcessedCount, 4);
  EXPECT_EQ(run().TargetCount, 3);
  EXPECT_EQ(win().Text(Ctl::txtMsg), "処理件数：0004件　　削除対象：0003件");
  EXPECT_EQ(win().statuses.at(1), "");
  EXPECT_EQ(win().statuses.at(2), "処理開始!!");
  EXPECT_EQ(win().statuses.at(3), "No.0001  削除対象：0001件  2024年5月1日 水 10:00  p1.jpg");
  const std::string file = OnlyLog();
  EXPECT_EQ(file, "Googleフォト処理ログ_20250301_090503_Test.csv");
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], kHeader);
  EXPECT_EQ(rows[1].substr(0, 2), "1,");
  EXPECT_NE(rows[1].find(",削除対象,,―"), std::string::npos);
  EXPECT_NE(rows[3].find(",,,,,,,,,,,,,○"), std::string::npos);
  EXPECT_NE(rows[4].find("v1.mp4"), std::string::npos);
  EXPECT_TRUE(win().Enabled(Ctl::cmdStart));
  EXPECT_FALSE(run().TestMode);
}

TEST_F(Walk, LogBytesAreCodePage932WithCrLf) {
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  const std::string bytes = ReadBytes(docs + "/" + OnlyLog());
  sim::Cp932Encoding cp932;
  std::string expected;
  for (const std::string& line :
       {kHeader,
        std::string("1,写真,2025/03/01 9:05:03,2024年5月1日 水 10:00,Canon EOS R5,f/1.8, 1/120,"
                    "4.2 mm,100,p1.jpg,12,4000 × 3000,Pixel 7からアップロード,2.1 MB,削除対象,,―"),
        std::string("2,写真,2025/03/01 9:05:03,2024年4月3日 水 10:00,Canon EOS R5,f/1.8, 1/120,"
                    "4.2 mm,100,s1.jpg,12,4000 × 3000,山田さんが共有フォトに保存しました,2.1 MB,"
                    "削除対象,,―"),
        std::string("3,写真,2025/03/01 9:05:03,2024年4月2日 水 10:00,,,,,,,,,,,,,○"),
        std::string("4,動画,2025/03/01 9:05:03,2024年4月1日 水 10:00,,,,,,v1.mp4,,,"
                    "Pixel 7からアップロード,2.1 MB,削除対象,,―")})
    expected += cp932.ToAnsi(line) + "\r\n";
  EXPECT_EQ(bytes, expected);
  // No byte-order mark; "タイプ" in code page 932; "―" as 0x815C.
  EXPECT_EQ(bytes.substr(0, 10), "No.,\x83\x5E\x83\x43\x83\x76");
  EXPECT_NE(bytes.find("\x81\x5C\r\n"), std::string::npos);
}

TEST_F(Walk, RealRunDeletesTargetsAndPressesNextOnlyAfterOthers) {
  ASSERT_TRUE(win().UserPress(Ctl::cmdStart));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"危険削除条件アラート", "", "終了"}));
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"p1", "s1", "v1"}));
  // After the last item is deleted the viewer shows the one before it, which is judged again.
  EXPECT_EQ(edge().next_presses, 1);
  EXPECT_EQ(run().ProcessedCount, 5);
  EXPECT_EQ(run().TargetCount, 3);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_NE(rows[1].find(",削除実行,"), std::string::npos);
  EXPECT_EQ(OnlyLog(), "Googleフォト処理ログ_20250301_090503.csv");
  EXPECT_EQ(edge().remaining(), (std::vector<std::string>{"p2"}));
}

TEST_F(Walk, FirstItemBeforeTheEndDateEndsTheWalkUnlogged) {
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkDate, true));
  ASSERT_TRUE(win().UserSetText(Ctl::txtEndDate, "2024/4/2"));
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"", "処理終了", "終了"}));
  EXPECT_EQ(Box("処理終了")->text, "指定の終了日までの処理を完了しました。\r\n処理を終了します。");
  EXPECT_EQ(run().ProcessedCount, 3);
  EXPECT_EQ(Rows().size(), 4u);
  EXPECT_EQ(judged_ids.size(), 0u);
}

TEST_F(Walk, EndWhileJudgingLeavesThatItemUncounted) {
  EndWhileJudging(2);
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"", "中断"}));
  EXPECT_EQ(Box("中断")->text, "処理は中断されました。");
  EXPECT_EQ(run().ProcessedCount, 1);
  EXPECT_EQ(Rows().size(), 2u);
  EXPECT_EQ(win().Text(Ctl::txtMsg), "処理件数：0001件　　削除対象：0001件");
  EXPECT_TRUE(run().StopRequested);
}

TEST_F(Walk, EndWhileTheViewerMovesOnCountsTheItemLeft) {
  edge().on_moved = [this] { PressEndWhen([] { return true; }); };
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"", "中断"}));
  EXPECT_EQ(run().ProcessedCount, 1);
  EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(Walk, EndDuringTheStartUpChecksSkipsTheWalk) {
  win().on_box = [this](const sim::ShownBox& box) {
    if (box.title.empty()) PressEndWhen([] { return true; });
  };
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"", "中断"}));
  EXPECT_TRUE(LogFiles().empty());
  EXPECT_EQ(run().ProcessedCount, 0);
}

TEST_F(Walk, DuringARunOnlyEndTakesInput) {
  std::vector<bool> accepted;
  WhenJudging(1, [&] {
    accepted = {win().UserPress(Ctl::cmdStart), win().UserPress(Ctl::cmdTest),
                win().UserSetChecked(Ctl::chkMovie, false), win().UserSetText(Ctl::txtOwner, "x"),
                win().UserPress(Ctl::cmdEnd)};
  });
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  EXPECT_EQ(accepted, (std::vector<bool>{false, false, false, false, true}));
  EXPECT_TRUE(win().Checked(Ctl::chkMovie));
  EXPECT_TRUE(Shown("中断"));
}

TEST_F(Walk, ClosingDuringARunStopsItThenCloses) {
  WhenJudging(2, [this] { win().UserClose(); });
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  EXPECT_TRUE(Shown("中断"));
  EXPECT_TRUE(win().closed);
  EXPECT_EQ(run().ProcessedCount, 1);
}

TEST_F(WalkOwn, MissingDetailsAreRetriedOnceByStepping) {
  sim::SimItem late = Shared("late", "2024年4月3日", "山田");
  late.details = sim::DetailsFault::Late;
  OpenOwn({Photo("p1", "2024年5月1日"), late, Photo("p3", "2024年4月1日")});
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"", "終了"}));
  EXPECT_EQ(edge().prev_presses, 1);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[2], "情報にアクセス不可 再トライ,,,,,,,,,,,,,,,");
  EXPECT_EQ(rows[3].substr(0, 2), "2,");
  EXPECT_EQ(run().ProcessedCount, 3);
}

TEST_F(WalkOwn, DetailsMissingForGoodStopsTheRun) {
  sim::SimItem missing = Photo("gone", "2024年4月3日");
  missing.details = sim::DetailsFault::Missing;
  OpenOwn({Photo("p1", "2024年5月1日"), missing});
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"", "処理エラー", "処理エラー"}));
  EXPECT_EQ(win().boxes[1].text, "情報リストの基準要素の取得に失敗しました。");
  EXPECT_EQ(win().boxes[2].text, "エラーのため処理を中止しました");
  EXPECT_EQ(win().boxes[2].icon, MsgIcon::Exclamation);
  EXPECT_EQ(run().ProcessedCount, 1);
  const auto rows = Rows();
  EXPECT_EQ(rows.size(), 3u);  // header, item 1, the retry line
}

TEST_F(WalkOwn, NoRetryLineWhileTheLogIsOff) {
  sim::SimItem late = Photo("late", "2024年4月3日");
  late.details = sim::DetailsFault::Late;
  sim::SimItem kept = Photo("p1", "2024年5月1日");
  kept.free_storage = true;
  OpenOwn({kept, late});
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkLog, false));
  win().Answer("危険削除条件アラート", MsgAnswer::OK);
  ASSERT_TRUE(win().UserPress(Ctl::cmdStart));
  EXPECT_TRUE(LogFiles().empty());
  EXPECT_EQ(edge().prev_presses, 1);
  EXPECT_TRUE(Shown("終了"));
}

TEST_F(WalkOwn, UnreadableItemIsLoggedThenStopsTheRun) {
  sim::SimItem bad = Photo("bad", "2024年4月3日");
  bad.rows = std::vector<sim::SimRow>{{uia::kButton, "撮影日: 2024年4月3日", "ffq9nc Kd04rd", {}},
                                      {uia::kGroup, "ファイル名: a.jpg", "R9U8ab", {}},
                                      {uia::kText, "12 MP", "", {}},
                                      {uia::kImage, "", "", {}}};
  OpenOwn({Photo("p1", "2024年5月1日"), bad, Photo("p3", "2024年4月1日")});
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"", "処理エラー", "処理エラー"}));
  EXPECT_EQ(win().boxes[1].text, "情報リストの要素取得に失敗しました。");
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2],
            "2,写真,2025/03/01 9:05:03,2024年4月3日,,,,,,a.jpg,12 MP,,,,,解像度MPが取得できない,―");
  EXPECT_EQ(run().ProcessedCount, 2);
}

struct DeletionCase {
  const char* name;
  std::function<void(sim::SimItem&)> fault;
  const char* message;  // "" when the deletion goes through
};

class Deletion : public WalkFixture, public ::testing::WithParamInterface<DeletionCase> {};

TEST_P(Deletion, FailureIsCountedButNotLogged) {
  sim::SimItem before = Photo("p0", "2024年5月2日");
  before.free_storage = true;
  sim::SimItem item = Photo("p1", "2024年5月1日");
  GetParam().fault(item);
  sim::SimItem after = Photo("p2", "2024年4月1日");
  after.free_storage = true;
  Open({before, item, after});
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkOwn, true));
  ASSERT_TRUE(win().UserPress(Ctl::cmdStart));
  const std::string message = GetParam().message;
  if (message.empty()) {
    EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"p1"}));
    EXPECT_EQ(run().TargetCount, 1);
    EXPECT_EQ(run().ProcessedCount, 3);
    EXPECT_EQ(Rows().size(), 4u);
    EXPECT_TRUE(Shown("終了"));
    return;
  }
  EXPECT_EQ(Titles(),
            (std::vector<std::string>{"危険削除条件アラート", "", "削除エラー", "処理エラー"}));
  EXPECT_EQ(Box("削除エラー")->text, message);
  EXPECT_TRUE(edge().trashed().empty());
  EXPECT_EQ(run().ProcessedCount, 2);
  EXPECT_EQ(run().TargetCount, 0);
  EXPECT_EQ(Rows().size(), 2u);  // header and the item before
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Deletion,
    ::testing::Values(
        DeletionCase{"NoFault", [](sim::SimItem&) {}, ""},
        DeletionCase{"TrashDisabledBriefly", [](sim::SimItem& i) { i.trash_disabled_ms = 500; },
                     ""},
        DeletionCase{"TrashSilentBriefly", [](sim::SimItem& i) { i.trash_silent_ms = 3000; }, ""},
        DeletionCase{"TrashSilent", [](sim::SimItem& i) { i.trash_silent_ms = 6000; },
                     "「ゴミ箱に移動」のボタンが5秒以内にEnableになりませんでした。"},
        DeletionCase{"TrashDisabled", [](sim::SimItem& i) { i.trash_disabled_ms = 1500; },
                     "「ゴミ箱に移動」のボタン押下に失敗しました。"},
        DeletionCase{"NoDialog", [](sim::SimItem& i) { i.dialog = false; },
                     "確認ダイアログ「ゴミ箱に移動」のボタン押下に失敗しました。"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(WalkOwn, ViewerThatDoesNotMoveOnStopsTheRunAfterTenSeconds) {
  sim::SimItem stuck = Photo("stuck", "2024年5月1日");
  stuck.stays_ms = 10'500;
  sim::SimItem slow = Photo("slow", "2024年4月1日");
  slow.stays_ms = 9'000;
  OpenOwn({slow, stuck, Photo("p3", "2024年3月1日")});
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"", "処理エラー"}));
  EXPECT_EQ(run().ProcessedCount, 2);
  EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(WalkOwn, TwoRunsInOneSecondShareOneFile) {
  OpenOwn({Photo("p1", "2024年5月1日")});
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], kHeader);
  EXPECT_EQ(rows[2], kHeader);
}

TEST_F(Walk, LogSwitchedOnDuringARunLacksTheHeader) {
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkLog, false));
  WhenJudging(3, [this] { win().SetChecked(Ctl::chkLog, true); });
  ASSERT_TRUE(win().UserPress(Ctl::cmdStart));
  const auto rows = Rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].substr(0, 2), "3,");
}

TEST_F(WalkOwn, FieldsThatWouldBreakTheCsvAreQuoted) {
  sim::SimItem odd = Shared("odd", "2024年5月1日", "=HYPERLINK(\"x\")");
  odd.camera = "Canon, Inc.";
  OpenOwn({odd});
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[1].find(",\"Canon, Inc.\","), std::string::npos) << rows[1];
  EXPECT_NE(rows[1].find(",\"'=HYPERLINK(\"\"x\"\")さんが共有フォトに保存しました\","),
            std::string::npos)
      << rows[1];
}

}  // namespace
}  // namespace trel::test
