#include "walk/walk_items.h"

#include "sim/sim_text.h"
#include "walk/log_row.h"
#include "walk/processing_log.h"
#include "walk/walk_fixture.h"

namespace trel::test {
namespace {

const std::string kHeader = LogHeader();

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
  void OpenOwn(std::vector<sim::SimItem> items, sim::SimBrowser browser = {}) {
    Open(std::move(items), std::move(browser));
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
  // After the last item is deleted the viewer shows the one before it again: the walk has
  // reached the end of the library, and that item is neither counted nor logged again.
  EXPECT_EQ(edge().next_presses, 1);
  EXPECT_EQ(run().ProcessedCount, 4);
  EXPECT_EQ(run().TargetCount, 3);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 5u);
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
  EXPECT_TRUE(LogFiles(".json").empty());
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
  // Each run is ended while it reads an item, well within the second: a run to the library's end
  // waits a second for its disabled next button.
  OpenOwn({Photo("p1", "2024年5月1日"), Photo("p2", "2024年4月1日")});
  EndWhileJudging(2);
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  EndWhileJudging(1);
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

// The page as a browser shows it: transitions take time, old panels linger and blink.
class PageTiming : public WalkOwn {
 protected:
  // A photo that the run's conditions leave alone (it uses no storage).
  static sim::SimItem Kept(const std::string& id, const std::string& date) {
    sim::SimItem item = Photo(id, date);
    item.free_storage = true;
    return item;
  }
  // Every item that went to the trash was the one whose panel was read right before the press.
  void ExpectEveryPressOnTheJudgedItem() {
    for (const auto& press : edge().record().trash_presses())
      EXPECT_EQ(press.trashed, press.judged) << "trashed " << press.trashed << " unjudged";
  }
  void RealRun() {
    win().Answer("危険削除条件アラート", MsgAnswer::OK);
    ASSERT_TRUE(win().UserPress(Ctl::cmdStart));
  }
};

TEST_F(PageTiming, OldPanelFoundAgainAfterABlinkIsNotJudgedTwice) {
  sim::SimItem target = Photo("target", "2024年5月1日");
  target.stays_ms = 300;
  target.stays_findable = true;
  target.blink_ms = 50;
  OpenOwn({target, Kept("kept", "2024年4月1日"), Kept("last", "2024年3月1日")});
  RealRun();
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"target"}));
  ExpectEveryPressOnTheJudgedItem();
  EXPECT_EQ(run().ProcessedCount, 3);
  EXPECT_EQ(run().TargetCount, 1);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"危険削除条件アラート", "", "終了"}));
}

TEST_F(PageTiming, PressRefusedWhenTheViewerMovedOnByItself) {
  sim::SimItem target = Photo("target", "2024年5月1日");
  // While the target is judged the viewer moves on; its old list still answers.
  target.stays_ms = 2000;
  target.moves_on_ms = 150;
  OpenOwn({Kept("first", "2024年6月1日"), target, Kept("kept", "2024年4月1日")});
  RealRun();
  EXPECT_TRUE(edge().trashed().empty());
  EXPECT_EQ(Titles(),
            (std::vector<std::string>{"危険削除条件アラート", "", "削除エラー", "処理エラー"}));
  ASSERT_NE(Box("削除エラー"), nullptr);
  EXPECT_EQ(Box("削除エラー")->text,
            "表示中の項目が判定した項目と異なるため、ゴミ箱に移動しませんでした。");
  EXPECT_EQ(Box("削除エラー")->icon, MsgIcon::Information);
  EXPECT_EQ(run().ProcessedCount, 2);
  EXPECT_EQ(run().TargetCount, 0);
  EXPECT_EQ(Rows().size(), 2u);  // the header and the first item
}

struct TimingCase {
  const char* name;
  std::function<void(sim::SimItem&)> fault;  // on every item
  bool stops;                                // the viewer never settles in time
};

class Timings : public PageTiming, public ::testing::WithParamInterface<TimingCase> {};

// Targets and kept items in turn, the page slow in one way: every target goes to the trash,
// every press acts on the item judged, every item is counted once.
TEST_P(Timings, RealRunTrashesExactlyTheTargets) {
  std::vector<sim::SimItem> items;
  for (int i = 0; i < 6; ++i) {
    const std::string date = "2024年5月" + std::to_string(20 - i) + "日";
    sim::SimItem item =
        i % 2 == 0 ? Photo("t" + std::to_string(i), date) : Kept("k" + std::to_string(i), date);
    GetParam().fault(item);
    items.push_back(item);
  }
  OpenOwn(items);
  RealRun();
  ExpectEveryPressOnTheJudgedItem();
  if (GetParam().stops) {
    // The page never leaves the first target within the limit: its deletion is not seen to have
    // happened, and no row claims it.
    EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"t0"}));
    EXPECT_EQ(Titles(),
              (std::vector<std::string>{"危険削除条件アラート", "", "削除エラー", "処理エラー"}));
    return;
  }
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"t0", "t2", "t4"}));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"危険削除条件アラート", "", "終了"}));
  EXPECT_EQ(run().ProcessedCount, 6);
  EXPECT_EQ(Rows().size(), 7u);
}

INSTANTIATE_TEST_SUITE_P(
    Page, Timings,
    ::testing::Values(
        TimingCase{"Leave", [](sim::SimItem& i) { i.leave_ms = 700; }, false},
        TimingCase{"Stays", [](sim::SimItem& i) { i.stays_ms = 1500; }, false},
        TimingCase{"StaysFindable",
                   [](sim::SimItem& i) {
                     i.stays_ms = 1500;
                     i.stays_findable = true;
                   },
                   false},
        TimingCase{"FindableAndBlinking",
                   [](sim::SimItem& i) {
                     i.stays_ms = 900;
                     i.stays_findable = true;
                     i.blink_ms = 200;
                   },
                   false},
        TimingCase{"BlinkWithoutStay", [](sim::SimItem& i) { i.blink_ms = 300; }, false},
        TimingCase{"Gap", [](sim::SimItem& i) { i.gap_ms = 600; }, false},
        TimingCase{"LateDialog", [](sim::SimItem& i) { i.dialog_ms = 2500; }, false},
        TimingCase{"Everything",
                   [](sim::SimItem& i) {
                     i.leave_ms = 300;
                     i.stays_ms = 800;
                     i.stays_findable = true;
                     i.blink_ms = 100;
                     i.gap_ms = 400;
                     i.dialog_ms = 700;
                   },
                   false},
        // Found again after a blink for longer than the limit: the wait runs out from its start.
        TimingCase{"FindableBeyondTheLimit",
                   [](sim::SimItem& i) {
                     i.stays_ms = 10'500;
                     i.stays_findable = true;
                     i.blink_ms = 100;
                   },
                   true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PageTiming, PanelLeftOverFromAStepBackIsNotJudgedAgain) {
  // The heading of "late" is missing until the walk steps back to k1 and forth again; that step
  // leaves k1's panel behind, the only one found until "late"'s panel appears.
  sim::SimItem k1 = Kept("k1", "2024年6月1日");
  k1.stays_ms = 3000;
  k1.stays_findable = true;
  k1.gap_ms = 1500;
  sim::SimItem late = Kept("late", "2024年5月1日");
  late.details = sim::DetailsFault::Late;
  OpenOwn({k1, late, Kept("k3", "2024年4月1日")});
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  EXPECT_EQ(edge().prev_presses, 1);
  EXPECT_EQ(run().ProcessedCount, 3);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 5u);  // the header, the retry line and three items
  EXPECT_EQ(rows[3].substr(0, 2), "2,");
  EXPECT_NE(rows[3].find("2024年5月1日"), std::string::npos) << rows[3];
}

TEST_F(PageTiming, LastItemTrashedEndsTheWalkOnTheItemShownAgain) {
  sim::SimItem last = Photo("last", "2024年4月1日");
  last.leave_ms = 300;
  OpenOwn({Kept("k1", "2024年6月1日"), Kept("k2", "2024年5月1日"), last});
  RealRun();
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"last"}));
  EXPECT_EQ(edge().shown_id(), "k2");
  EXPECT_EQ(Titles(), (std::vector<std::string>{"危険削除条件アラート", "", "終了"}));
  EXPECT_EQ(Box("終了")->text, "処理が終了しました。");
  EXPECT_EQ(run().ProcessedCount, 3);
  EXPECT_EQ(win().Text(Ctl::txtMsg), "処理件数：0003件　　削除対象：0001件");
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3].substr(0, 2), "3,");
}

TEST_F(PageTiming, DuplicateWithItemsAfterItIsJudged) {
  // "dup" reads exactly as "k1" (the same upload twice) and has an item after it.
  sim::SimItem dup = Kept("k1", "2024年5月1日");
  dup.id = "dup";
  OpenOwn({Kept("k1", "2024年5月1日"), Photo("t", "2024年4月30日"), dup,
           Photo("t2", "2024年4月1日"), Kept("k3", "2024年3月1日")});
  RealRun();
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"t", "t2"}));
  EXPECT_EQ(run().ProcessedCount, 5);
  EXPECT_EQ(Rows().size(), 6u);
  EXPECT_TRUE(Shown("終了"));
}

TEST_F(PageTiming, DuplicateAtTheVeryEndIsJudgedWithAnAddress) {
  sim::SimItem dup = Kept("k1", "2024年5月1日");
  dup.id = "dup";
  OpenOwn({Kept("k1", "2024年5月1日"), Photo("t", "2024年4月30日"), dup});
  RealRun();
  // The address names an item never judged: the item that reads like the one kept is judged too.
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"t"}));
  EXPECT_EQ(run().ProcessedCount, 3);
  EXPECT_EQ(run().Address, AddressMode::ItemKey);
  EXPECT_TRUE(Shown("終了"));
}

TEST_F(PageTiming, DuplicateAtTheVeryEndCannotBeToldFromTheEndWithoutAnAddress) {
  sim::SimItem dup = Kept("k1", "2024年5月1日");
  dup.id = "dup";
  sim::SimBrowser no_value;
  no_value.document_value = false;
  OpenOwn({Kept("k1", "2024年5月1日"), Photo("t", "2024年4月30日"), dup}, no_value);
  RealRun();
  // Ending there loses nothing: what reads like an item left alone is left alone.
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"t"}));
  EXPECT_EQ(run().ProcessedCount, 2);
  EXPECT_EQ(run().Address, AddressMode::None);
  EXPECT_TRUE(Shown("終了"));
}

TEST_F(PageTiming, EmptiedLibraryEndsNormally) {
  sim::SimItem a = Photo("a", "2024年5月1日");
  sim::SimItem b = Photo("b", "2024年4月1日");
  b.leave_ms = 200;
  b.stays_ms = 500;
  OpenOwn({a, b});
  RealRun();
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(edge().viewer_left());
  EXPECT_EQ(Titles(), (std::vector<std::string>{"危険削除条件アラート", "", "終了"}));
  EXPECT_EQ(run().ProcessedCount, 2);
  EXPECT_EQ(run().TargetCount, 2);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 3u);  // no retry line
  EXPECT_EQ(rows[2].substr(0, 2), "2,");
}

class UnwritableLog : public PageTiming {
 protected:
  void SetUp() override {
    OpenOwn({Photo("a", "2024年5月1日"), Kept("k", "2024年4月1日")});
    world.files.writable = false;
  }
};

TEST_F(UnwritableLog, NoEndsTheRunBeforeTheFirstItem) {
  win().Answer("処理ログ", MsgAnswer::No);
  RealRun();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"危険削除条件アラート", "", "処理ログ"}));
  const sim::ShownBox& box = *Box("処理ログ");
  EXPECT_EQ(box.text,
            "処理ログを書き込めません。\r\n" + run().LogFilePath + "\r\nログなしで続行しますか？");
  EXPECT_EQ(box.buttons, MsgButtons::YesNo);
  EXPECT_EQ(box.icon, MsgIcon::Exclamation);
  EXPECT_TRUE(edge().trashed().empty());
  EXPECT_TRUE(judged_ids.empty());
  EXPECT_EQ(win().Text(Ctl::txtMsg), "処理件数：0000件　　削除対象：0000件");
}

TEST_F(UnwritableLog, YesGoesOnWithoutALog) {
  win().Answer("処理ログ", MsgAnswer::Yes);
  RealRun();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"危険削除条件アラート", "", "処理ログ", "終了"}));
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(win().Checked(Ctl::chkLog));
  EXPECT_EQ(world.files.appends, 0);
}

// Enter presses a box's default button: on a question whose first answer deletes without a way
// back (every item a target, items that use no storage, a run without its log) that is the safe
// answer; every other box keeps its first button.
TEST_F(UnwritableLog, EveryBoxHasItsDefaultButton) {
  win().Answer("設定確認", MsgAnswer::Yes);
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkDelFreeUse, true));
  win().Answer("設定確認アラート", MsgAnswer::OK);
  win().Answer("処理ログ", MsgAnswer::Yes);
  RealRun();
  const std::vector<std::pair<std::string, MsgAnswer>> expected{
      {"設定確認", MsgAnswer::Yes},
      {"危険削除条件アラート", MsgAnswer::Cancel},
      {"設定確認アラート", MsgAnswer::Cancel},
      {"", MsgAnswer::OK},
      {"処理ログ", MsgAnswer::No},
      {"終了", MsgAnswer::OK}};
  ASSERT_EQ(win().boxes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(win().boxes[i].title, expected[i].first);
    EXPECT_EQ(sim::AnswerName(win().boxes[i].default_answer), sim::AnswerName(expected[i].second))
        << expected[i].first;
  }
}

TEST_F(PageTiming, RetryAfterGoingOnWithoutALogIsNoLogFailure) {
  sim::SimItem late = Kept("late", "2024年4月1日");
  late.details = sim::DetailsFault::Late;
  OpenOwn({Kept("k", "2024年5月1日"), late});
  world.files.writable = false;
  win().Answer("処理ログ", MsgAnswer::Yes);
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"", "処理ログ", "終了"}));
  EXPECT_EQ(edge().prev_presses, 1);
  EXPECT_EQ(run().ProcessedCount, 2);
}

// A log that another program locks in the middle of a run: every row write from the n-th on is
// refused until the person has answered the box with Retry `frees_after` times.
struct LockedLogCase {
  const char* name;
  std::vector<MsgAnswer> answers;  // to the 「処理ログ」 boxes, in order
  int frees_after;                 // the Retry answer that frees the file (0: never)
  bool goes_on;
};

class LockedLog : public PageTiming, public ::testing::WithParamInterface<LockedLogCase> {
 protected:
  // A real run over four items, three of them targets; the third item's row is the fourth write.
  void SetUp() override {
    OpenOwn({Photo("a", "2024年5月4日"), Kept("k", "2024年5月3日"), Photo("c", "2024年5月2日"),
             Photo("d", "2024年5月1日")});
    world.files.refuse_from = 4;
    win().on_box = [this](const sim::ShownBox& box) {
      if (box.title != "処理ログ") return;
      statuses_at_box.push_back(win().Text(Ctl::txtMsg));
      if (box.answer == MsgAnswer::Retry && ++retries == GetParam().frees_after) world.files.Free();
    };
    for (MsgAnswer answer : GetParam().answers) win().Answer("処理ログ", answer);
  }
  std::vector<std::string> statuses_at_box;
  int retries = 0;
};

TEST_P(LockedLog, RowIsWrittenOnRetryOrTheRunEndsOnCancel) {
  RealRun();
  const LockedLogCase& c = GetParam();
  std::vector<std::string> titles{"危険削除条件アラート", ""};
  titles.insert(titles.end(), c.answers.size(), "処理ログ");
  if (c.goes_on) titles.push_back("終了");
  EXPECT_EQ(Titles(), titles);
  ASSERT_NE(Box("処理ログ"), nullptr);
  const sim::ShownBox& box = *Box("処理ログ");
  EXPECT_EQ(box.text, "処理ログに書き込めません。\r\n" + run().LogFilePath +
                          "\r\nファイルを開いているアプリケーションを閉じてから［再試行］を押して"
                          "ください。［キャンセル］で処理を中止します。");
  EXPECT_EQ(box.buttons, MsgButtons::RetryCancel);
  EXPECT_EQ(box.default_answer, MsgAnswer::Retry);
  EXPECT_EQ(box.icon, MsgIcon::Exclamation);
  // While the box is up the status line names the item whose row is being written.
  ASSERT_EQ(statuses_at_box.size(), c.answers.size());
  for (const std::string& status : statuses_at_box)
    EXPECT_EQ(status, "No.0003  削除対象：0002件  2024年5月2日 水 10:00  c.jpg");
  const auto rows = Rows();
  if (c.goes_on) {
    EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(run().ProcessedCount, 4);
    ASSERT_EQ(rows.size(), 5u);
    for (std::size_t i = 1; i < rows.size(); ++i)
      EXPECT_EQ(rows[i].substr(0, 2), std::to_string(i) + ",");
    return;
  }
  // Cancel: the item is counted, its row is not written, nothing more is trashed or said.
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(run().ProcessedCount, 3);
  EXPECT_EQ(run().TargetCount, 2);
  EXPECT_EQ(rows.size(), 3u);
  EXPECT_EQ(win().Text(Ctl::txtMsg), "処理件数：0003件　　削除対象：0002件");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LockedLog,
    ::testing::Values(LockedLogCase{"Retry", {MsgAnswer::Retry}, 1, true},
                      LockedLogCase{"RetryTwice", {MsgAnswer::Retry, MsgAnswer::Retry}, 2, true},
                      LockedLogCase{"Cancel", {MsgAnswer::Cancel}, 0, false},
                      LockedLogCase{
                          "RetryThenCancel", {MsgAnswer::Retry, MsgAnswer::Cancel}, 0, false}),
    [](const auto& p) { return std::string(p.param.name); });

// The retry line is a row like any other: a refused write of it asks too.
class LockedRetryLine : public PageTiming {
 protected:
  void Run(MsgAnswer answer) {
    sim::SimItem late = Kept("late", "2024年4月1日");
    late.details = sim::DetailsFault::Late;
    OpenOwn({Kept("k", "2024年5月1日"), late});
    world.files.refuse_from = 3;  // the header, k's row, the retry line
    win().on_box = [this](const sim::ShownBox& box) {
      if (box.answer == MsgAnswer::Retry) world.files.Free();
    };
    win().Answer("処理ログ", answer);
    ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  }
};

TEST_F(LockedRetryLine, RetryWritesItAndTheWalkGoesOn) {
  Run(MsgAnswer::Retry);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"", "処理ログ", "終了"}));
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2], "情報にアクセス不可 再トライ,,,,,,,,,,,,,,,");
  EXPECT_EQ(run().ProcessedCount, 2);
}

TEST_F(LockedRetryLine, CancelEndsTheWalkWithNoFurtherMessage) {
  Run(MsgAnswer::Cancel);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"", "処理ログ"}));
  EXPECT_EQ(run().ProcessedCount, 1);
  EXPECT_EQ(edge().prev_presses, 0);
  EXPECT_EQ(Rows().size(), 2u);
  EXPECT_EQ(win().Text(Ctl::txtMsg), "処理件数：0001件　　削除対象：0000件");
}

}  // namespace
}  // namespace trel::test
