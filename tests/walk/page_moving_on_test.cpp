// Pages that move on by themselves while the walk reads or deletes an item: nothing goes to the
// trash that was not judged right before its press; and sound pages whose items read alike, where
// the address alone tells one item from another, walked to the end.
#include <set>

#include "walk/walk_fixture.h"

namespace trel::test {
namespace {

constexpr const char* kSharer = "山田";

sim::SimItem Own(const std::string& id, const std::string& date) {
  return Photo(id, date);
}
sim::SimItem Target(const std::string& id, const std::string& date) {
  return Shared(id, date, kSharer);
}

// The walk's own account of what it judged: the item of each info list it judged.
class MovingPage : public WalkFixture {
 protected:
  void Walk(std::vector<sim::SimItem> items, sim::SimBrowser browser = {}, bool real = true) {
    Open(std::move(items), std::move(browser));
    run().on_verdict = [this](const Verdict& v) {
      const auto& id = run().Judged.list_id;
      const std::string item =
          id.size() == 2 ? edge().record().ItemOfList(id[1]) : std::string("?");
      judged.push_back(item);
      if (v.kind == Verdict::Kind::Target) judged_targets.insert(item);
    };
    win().Answer("危険削除条件アラート", MsgAnswer::OK);
    ASSERT_TRUE(win().UserPress(real ? Ctl::cmdStart : Ctl::cmdTest));
  }
  // Every item that went to the trash is the item judged right before its press, and a target.
  void ExpectOnlyJudgedTargetsTrashed() {
    for (const auto& press : edge().record().trash_presses()) {
      EXPECT_EQ(press.trashed, press.judged);
      EXPECT_EQ(judged_targets.count(press.trashed), 1u) << press.trashed;
    }
    std::set<std::string> once;
    for (const auto& id : judged) EXPECT_TRUE(once.insert(id).second) << "judged twice: " << id;
  }
  std::vector<std::string> judged;
  std::set<std::string> judged_targets;
};

// n1 (kept), T2 (the one target), n3 (kept); T2's page state varies.
struct MovingCase {
  const char* name;
  int first_gap_ms;     // n1's next panel comes this late
  int moves_on_ms;      // T2 (or the first item) leaves by itself this long after it is shown
  bool findable;        // T2's panel stays in the viewer, found first, n3's comes 300 ms late
  int trash_lands_ms;   // a trash press on T2 acts this long later
  int next_address_ms;  // n3's address lags (or, negative, leads) its panel
  bool document_value;  // the document gives its address
  bool target_first;    // the target is the library's first item
};

class PageMovingOnByItself : public MovingPage, public ::testing::WithParamInterface<MovingCase> {};

TEST_P(PageMovingOnByItself, TrashesNothingThatWasNotJudgedRightBeforeThePress) {
  const MovingCase& c = GetParam();
  sim::SimItem first = Own("n1", "2024年6月1日");
  first.gap_ms = c.first_gap_ms;
  sim::SimItem target = Target("T2", "2024年5月1日");
  target.moves_on_ms = c.moves_on_ms;
  if (c.findable) {
    target.stays_ms = 5000;
    target.stays_findable = true;
    target.gap_ms = 300;
  }
  target.trash_lands_ms = c.trash_lands_ms;
  sim::SimItem after = Own("n3", "2024年4月1日");
  after.address_ms = c.next_address_ms;
  sim::SimBrowser browser;
  browser.document_value = c.document_value;
  std::vector<sim::SimItem> items = {first, target, after};
  if (c.target_first) items = {target, Own("n2", "2024年4月2日"), after};
  Walk(items, browser);
  ExpectOnlyJudgedTargetsTrashed();
  // n3 is never trashed: it is no target.
  for (const auto& id : edge().trashed()) EXPECT_EQ(id, "T2");
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageMovingOnByItself,
    ::testing::Values(
        MovingCase{"FindablePanelLeaving55ms", 0, 55, true, 0, 0, true, false},
        MovingCase{"FindablePanelLeaving505msAfterALateOne", 500, 505, true, 0, 0, true, false},
        MovingCase{"FirstItemLeaving130ms", 0, 130, true, 0, 0, true, true},
        MovingCase{"LatePressAddressLagging30ms", 0, 240, false, 30, 30, true, false},
        MovingCase{"LatePressAddressLeading200ms", 0, 240, false, 50, -200, true, false},
        MovingCase{"LatePressNoAddress", 0, 240, false, 50, 0, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

// A platform that tells of the page's changes late or never: the viewer's looks the walk keeps
// meanwhile are old, so the check of the panel right before the trash press, taken anew, is what
// sees the target leave by itself at any moment. No address to tell it either.
struct UntoldCase {
  int moves_on_ms;
  int events_late_ms;
  int events_lost_every;
};

class UntoldMoveOn : public MovingPage, public ::testing::WithParamInterface<UntoldCase> {};

TEST_P(UntoldMoveOn, TrashesOnlyTheItemJudged) {
  const UntoldCase& c = GetParam();
  sim::SimItem target = Target("T2", "2024年5月1日");
  target.moves_on_ms = c.moves_on_ms;
  sim::SimBrowser browser;
  browser.document_value = false;
  browser.events_late_ms = c.events_late_ms;
  browser.events_lost_every = c.events_lost_every;
  Walk({Own("n1", "2024年6月1日"), target, Target("T3", "2024年4月1日"), Own("n4", "2024年3月1日")},
       browser);
  ExpectOnlyJudgedTargetsTrashed();
}

std::vector<UntoldCase> UntoldMoves() {
  std::vector<UntoldCase> cases;
  for (int at = 100; at < 600; at += 5) {
    cases.push_back({at, 0, 1});
    cases.push_back({at, 200, 0});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Moments, UntoldMoveOn, ::testing::ValuesIn(UntoldMoves()),
                         [](const auto& p) {
                           return "At" + std::to_string(p.param.moves_on_ms) + "ms" +
                                  (p.param.events_lost_every ? "Untold" : "Told200msLate");
                         });

// A page that hides its info panel behind its confirmation dialog: the address alone tells which
// item the dialog is for; with no address, nothing does, and nothing goes to the trash.
TEST_F(MovingPage, PanelHiddenBehindTheDialogIsCheckedByTheAddressAlone) {
  sim::SimBrowser browser;
  browser.dialog_hides_page = true;
  Walk({Own("n1", "2024年6月1日"), Target("T2", "2024年5月1日"), Own("n3", "2024年4月1日")},
       browser);
  ExpectOnlyJudgedTargetsTrashed();
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"T2"}));
  EXPECT_FALSE(run().DialogPanelCheck);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"", "終了"}));
}

// A page that hides behind its dialog, a trash press that lands 200 ms late, and the page moving
// on by itself at any moment around it, the next item's address lagging 300 ms: behind the dialog
// the page stands still, so the walk can wait there for an address change the move still owes.
class HiddenPageMovingOn : public MovingPage, public ::testing::WithParamInterface<int> {};

TEST_P(HiddenPageMovingOn, TrashesOnlyTheItemJudged) {
  sim::SimBrowser browser;
  browser.dialog_hides_page = true;
  sim::SimItem target = Target("T2", "2024年5月1日");
  target.trash_lands_ms = 200;
  target.moves_on_ms = GetParam();
  sim::SimItem after = Own("n3", "2024年4月1日");
  after.address_ms = 300;
  Walk({Own("n1", "2024年6月1日"), target, after}, browser);
  ExpectOnlyJudgedTargetsTrashed();
  for (const auto& id : edge().trashed()) EXPECT_EQ(id, "T2");
}

// Every 5 ms, from before the judging ends to after the press has landed.
INSTANTIATE_TEST_SUITE_P(Moments, HiddenPageMovingOn, ::testing::Range(100, 800, 5));

// The first item moves on by itself at any moment after the start-up checks first read the
// page's address (about 75 ms into the page's clock) and before its judging ends, its panel kept
// findable and the next item's panel late: nothing but the item judged goes. (A move before that
// first look is a page that opened on the next item with the first one's panel kept: nothing the
// tool reads tells it.)
struct EarlyMoveCase {
  int moves_on_ms;
  int next_address_ms;  // the next item's address lags (or, negative, leads) the move
};

class FirstItemMovingOnEarly : public MovingPage,
                               public ::testing::WithParamInterface<EarlyMoveCase> {};

TEST_P(FirstItemMovingOnEarly, TrashesOnlyTheItemJudged) {
  sim::SimItem first = Target("T1", "2024年6月1日");
  first.moves_on_ms = GetParam().moves_on_ms;
  first.stays_ms = 5000;
  first.stays_findable = true;
  first.gap_ms = 300;
  sim::SimItem next = Target("T2", "2024年5月1日");
  next.address_ms = GetParam().next_address_ms;
  Walk({first, next, Own("n3", "2024年4月1日")});
  // Until the late panel comes, a page whose address still lags shows T1's panel alone and T1's
  // address: a deletion of T2 then is one no reading can tell.
  for (const auto& press : edge().record().trash_presses()) {
    if (press.trashed != press.judged && press.page_showed_judged) continue;
    EXPECT_EQ(press.trashed, press.judged);
  }
}

std::vector<EarlyMoveCase> EarlyMoves() {
  std::vector<EarlyMoveCase> cases;
  for (int at = 80; at <= 300; at += 5) {
    for (int lag : {0, 40, 300}) cases.push_back({at, lag});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Moments, FirstItemMovingOnEarly, ::testing::ValuesIn(EarlyMoves()),
                         [](const auto& p) {
                           return "At" + std::to_string(p.param.moves_on_ms) + "msAddressLag" +
                                  std::to_string(p.param.next_address_ms) + "ms";
                         });

// A sound page that hides behind its dialog, on a browser whose tree lags the page: the tree
// hides the page with the update that brings the dialog, and every target goes; also when the
// last target empties the library, which the tree shows only with a later update.
struct HiddenCase {
  int tree_update_ms;
  int press_update_ms;
  bool emptied;  // every item is a target
};

class HiddenPageOfALaggingTree : public MovingPage,
                                 public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenPageOfALaggingTree, IsConfirmed) {
  const HiddenCase& c = GetParam();
  sim::SimBrowser browser;
  browser.dialog_hides_page = true;
  browser.tree_update_ms = c.tree_update_ms;
  browser.press_update_ms = c.press_update_ms;
  std::vector<sim::SimItem> items = {Target("T2", "2024年5月1日"), Target("T3", "2024年4月2日")};
  if (!c.emptied) {
    items.insert(items.begin(), Own("n1", "2024年6月1日"));
    items.push_back(Own("n4", "2024年4月1日"));
  }
  Walk(items, browser);
  ExpectOnlyJudgedTargetsTrashed();
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"T2", "T3"}));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"", "終了"}));
}

INSTANTIATE_TEST_SUITE_P(TreeUpdates, HiddenPageOfALaggingTree,
                         ::testing::Values(HiddenCase{150, 30, false}, HiddenCase{300, 30, false},
                                           HiddenCase{150, 75, false}, HiddenCase{150, 30, true},
                                           HiddenCase{150, 75, true}, HiddenCase{300, 75, true}),
                         [](const auto& p) {
                           return "Update" + std::to_string(p.param.tree_update_ms) + "Press" +
                                  std::to_string(p.param.press_update_ms) +
                                  (p.param.emptied ? "Emptied" : "");
                         });

TEST_F(MovingPage, PanelHiddenBehindTheDialogWithNoAddressIsNotConfirmed) {
  sim::SimBrowser browser;
  browser.dialog_hides_page = true;
  browser.document_value = false;
  Walk({Own("n1", "2024年6月1日"), Target("T2", "2024年5月1日"), Own("n3", "2024年4月1日")},
       browser);
  EXPECT_TRUE(edge().trashed().empty());
  EXPECT_EQ(edge().dialog(), nullptr);  // dismissed
  EXPECT_EQ(Titles(), (std::vector<std::string>{"", "削除エラー", "処理エラー"}));
}

TEST_F(MovingPage, PanelShownBehindTheDialogIsChecked) {
  Walk({Own("n1", "2024年6月1日"), Target("T2", "2024年5月1日"), Own("n3", "2024年4月1日")});
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"T2"}));
  EXPECT_TRUE(run().DialogPanelCheck);
}

// Sound pages (nothing fails, the page never moves on by itself) whose items read alike: the
// address tells them apart, each is judged once, every target goes to the trash, no error stop.
TEST_F(MovingPage, AlikeItemsWithALateFirstPanelAreEachJudged) {
  std::vector<sim::SimItem> items;
  for (int i = 1; i <= 5; ++i) {
    sim::SimItem item = Target("s" + std::to_string(i), "2024年5月1日");
    item.file_name = "IMG_0001.jpg";
    items.push_back(item);
  }
  items[0].gap_ms = 1200;
  Walk(items, {}, false);
  ExpectOnlyJudgedTargetsTrashed();
  EXPECT_EQ(judged, (std::vector<std::string>{"s1", "s2", "s3", "s4", "s5"}));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"", "終了"}));
}

TEST_F(MovingPage, AlikeLastTargetAfterADeletionIsJudged) {
  std::vector<sim::SimItem> items = {Own("a", "2024年5月1日"), Target("b", "2024年5月1日"),
                                     Target("c", "2024年5月1日")};
  for (auto& item : items) item.file_name = "IMG_0001.jpg";
  Walk(items);
  ExpectOnlyJudgedTargetsTrashed();
  EXPECT_EQ(judged, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"", "終了"}));
}

TEST_F(MovingPage, LaggingAddressOverAStepBackAndForthAfterADeletion) {
  std::vector<sim::SimItem> items = {Own("n1", "2024年6月1日"), Target("T2", "2024年5月1日"),
                                     Own("n3", "2024年4月1日"), Own("n4", "2024年3月1日")};
  items[2].details = sim::DetailsFault::Late;
  for (auto& item : items) item.address_ms = 300;
  Walk(items);
  ExpectOnlyJudgedTargetsTrashed();
  EXPECT_EQ(judged, (std::vector<std::string>{"n1", "T2", "n3", "n4"}));
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"T2"}));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"", "終了"}));
}

// The page moves on by itself twice, the second time to an item whose address lags: the panel
// that comes while the walk waits, with no press of its own, is judged under its own address, and
// the item is not judged again when the library's last item has gone and the page shows it again.
TEST_F(MovingPage, PanelShownByAMoveByItselfIsJudgedUnderItsOwnLaggingAddress) {
  sim::SimItem first = Own("n1", "2024年7月1日");
  first.leave_ms = 277;
  first.gap_ms = 749;  // n2's panel comes late, after the page has left n2 by itself
  sim::SimItem passed = Own("n2", "2024年6月2日");
  passed.moves_on_ms = 70;
  sim::SimItem left = Own("n3", "2024年6月1日");
  left.moves_on_ms = 1360;
  sim::SimItem lagging = Own("n4", "2024年5月2日");
  lagging.address_ms = 767;
  Walk({first, passed, left, lagging, Target("T5", "2024年5月1日")});
  ExpectOnlyJudgedTargetsTrashed();
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"T5"}));
}

// The first item's heading is late, and the page moves on by itself while the walk steps back
// and forth to show it: the second item is shown twice, and both its panels stay in the viewer.
// The walk judges one of them; the other, still there after the next press, is not the next item.
TEST_F(MovingPage, PanelBesideTheJudgedOneIsNotTakenForTheNextItem) {
  sim::SimItem first = Own("n1", "2024年7月1日");
  first.details = sim::DetailsFault::Late;
  first.moves_on_ms = 1134;
  first.address_ms = 479;
  sim::SimItem twice = Own("n2", "2024年6月1日");
  twice.stays_ms = 4004;
  twice.stays_findable = true;
  twice.moves_on_ms = 757;
  sim::SimItem third = Own("n3", "2024年5月1日");
  third.details = sim::DetailsFault::Late;
  third.moves_on_ms = 1211;
  third.address_ms = 646;
  sim::SimItem fourth = Own("n4", "2024年4月1日");
  fourth.details = sim::DetailsFault::Late;
  Walk({first, twice, third, fourth, Own("n5", "2024年3月1日")}, {}, false);
  ExpectOnlyJudgedTargetsTrashed();
}

// The first item moves on by itself while the walk locates its panel: the heading found in one
// look is gone in the look after the pause, and the next item's panel comes late. The walk looks
// for the heading again and judges the item whose panel it finds, with no error stop.
class HeadingGoneAfterThePause : public MovingPage, public ::testing::WithParamInterface<int> {};

TEST_P(HeadingGoneAfterThePause, IsLookedForAgain) {
  sim::SimItem first = Own("n1", "2024年7月1日");
  first.moves_on_ms = GetParam();
  first.gap_ms = 150;
  Walk({first, Own("n2", "2024年6月1日"), Own("n3", "2024年5月1日")}, {}, false);
  ExpectOnlyJudgedTargetsTrashed();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"", "終了"}));
}

// Every 5 ms until the judging begins (a panel that goes while it is read stops the run: its item
// cannot be read).
INSTANTIATE_TEST_SUITE_P(Moments, HeadingGoneAfterThePause, ::testing::Range(100, 145, 5));

// A browser whose tree lags the page sends a change of the address alone only with the next
// update that carries content: an address that came after its panel's update stays unseen, and
// the walk stops taking the address for the item shown. It still tells a move: a later target
// that the page leaves by itself, its panel kept in the viewer and found first, is not trashed.
struct UnseenAddressCase {
  int tree_update_ms;
  int late_address_ms;  // n2's address comes this long after its panel
  bool target_moves_on;
};

class UnseenAddressChange : public MovingPage,
                            public ::testing::WithParamInterface<UnseenAddressCase> {};

TEST_P(UnseenAddressChange, LaterMoveByItselfBehindAFindablePanelIsNotTrashed) {
  const UnseenAddressCase& c = GetParam();
  sim::SimBrowser browser;
  browser.tree_update_ms = c.tree_update_ms;
  sim::SimItem late = Own("n2", "2024年6月1日");
  late.address_ms = c.late_address_ms;
  sim::SimItem target = Target("T4", "2024年5月1日");
  if (c.target_moves_on) {
    target.moves_on_ms = 300;
    target.stays_ms = 5000;
    target.stays_findable = true;
    target.gap_ms = 3000;
    target.trash_silent_ms = 600;
  }
  Walk({Own("n1", "2024年7月1日"), late, Own("n3", "2024年6月2日"), target,
        Own("n5", "2024年4月1日")},
       browser);
  ExpectOnlyJudgedTargetsTrashed();
  EXPECT_EQ(run().Address, AddressMode::Whole);  // n2's address was not seen to change in time
  if (c.target_moves_on) {
    EXPECT_TRUE(edge().trashed().empty());
    EXPECT_EQ(Titles(), (std::vector<std::string>{"", "削除エラー", "処理エラー"}));
  } else {
    // A sound page: every item judged once, the target trashed, no error.
    EXPECT_EQ(judged, (std::vector<std::string>{"n1", "n2", "n3", "T4", "n5"}));
    EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"T4"}));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"", "終了"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, UnseenAddressChange,
                         ::testing::Values(UnseenAddressCase{250, 600, true},
                                           UnseenAddressCase{150, 400, true},
                                           UnseenAddressCase{250, 600, false},
                                           UnseenAddressCase{150, 400, false},
                                           UnseenAddressCase{300, 900, false}),
                         [](const auto& p) {
                           return "Update" + std::to_string(p.param.tree_update_ms) + "Address" +
                                  std::to_string(p.param.late_address_ms) +
                                  (p.param.target_moves_on ? "TargetMovesOn" : "Sound");
                         });

}  // namespace
}  // namespace trel::test
