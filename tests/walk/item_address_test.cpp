// The item the page shows, known by the page's address: the press withheld when the page acts
// on another item, a lagging or missing address that changes nothing, and items of the same
// minute told apart with or without an address.
#include <set>

#include "csv_reader.h"
#include "walk/log_row.h"
#include "walk/walk_fixture.h"

namespace trel::test {
namespace {

constexpr const char* kWithheld =
    "表示中の項目が判定した項目と異なるため、ゴミ箱に移動しませんでした。";

// A photo that the run's conditions leave alone (it uses no storage).
sim::SimItem Kept(const std::string& id, const std::string& date) {
  sim::SimItem item = Photo(id, date);
  item.free_storage = true;
  return item;
}

// Items taken in the same minute: the same date row, files of their own.
sim::SimItem SameMinute(const std::string& id, bool target) {
  sim::SimItem item = target ? Photo(id, "2024年5月1日") : Kept(id, "2024年5月1日");
  return item;
}

sim::SimBrowser WithoutValue() {
  sim::SimBrowser browser;
  browser.document_value = false;
  return browser;
}

class ItemAddress : public WalkFixture {
 protected:
  void OpenOwn(std::vector<sim::SimItem> items, sim::SimBrowser browser = {}) {
    Open(std::move(items), std::move(browser));
    ASSERT_TRUE(win().UserSetChecked(Ctl::chkOwn, true));
  }
  void RealRun() {
    win().Answer("危険削除条件アラート", MsgAnswer::OK);
    ASSERT_TRUE(win().UserPress(Ctl::cmdStart));
  }
  void TestRun() { ASSERT_TRUE(win().UserPress(Ctl::cmdTest)); }
  void ExpectWithheldStop() {
    EXPECT_EQ(Titles(),
              (std::vector<std::string>{"危険削除条件アラート", "", "削除エラー", "処理エラー"}));
    ASSERT_NE(Box("削除エラー"), nullptr);
    EXPECT_EQ(Box("削除エラー")->text, kWithheld);
  }
  // The log's rows with the moment each item was read left out (a wait shifts it).
  std::vector<std::vector<std::string>> RowsWithoutReadAt() {
    auto rows = ReadCsv(FromCp932(ReadBytes(docs + "/" + OnlyLog())));
    EXPECT_TRUE(rows.has_value());
    if (!rows) return {};
    for (auto& row : *rows) {
      if (row.size() > 2) row[2].clear();
    }
    return *rows;
  }
};

TEST_F(ItemAddress, PageThatMovedOnBehindAFindablePanelIsNotTrashed) {
  // While the trash button does not answer, the viewer moves on by itself; the target's panel
  // stays in the viewer, found first, and the next item's panel comes late. The tree reads as
  // if nothing moved; the address names the next item.
  sim::SimItem target = Photo("target", "2024年5月1日");
  target.trash_silent_ms = 600;
  target.moves_on_ms = 300;
  target.stays_ms = 5000;
  target.stays_findable = true;
  target.gap_ms = 3000;
  OpenOwn({Kept("first", "2024年6月1日"), target, Photo("next", "2024年4月1日")});
  RealRun();
  EXPECT_TRUE(edge().trashed().empty());
  EXPECT_EQ(run().Address, AddressMode::ItemKey);
  ExpectWithheldStop();
}

TEST_F(ItemAddress, DialogOfATrashPressThatLandedOnTheNextItemIsDismissed) {
  // The press is carried out late, after the viewer has moved on: the dialog is the next item's.
  sim::SimItem target = Photo("target", "2024年5月1日");
  target.trash_silent_ms = 200;
  target.moves_on_ms = 300;
  target.trash_lands_ms = 400;
  OpenOwn({Kept("first", "2024年6月1日"), target, Photo("next", "2024年4月1日")});
  RealRun();
  EXPECT_TRUE(edge().trashed().empty());
  ExpectWithheldStop();
  // Dismissed with its cancel button: no dialog is left over the page.
  EXPECT_EQ(edge().remaining(), (std::vector<std::string>{"first", "target", "next"}));
  EXPECT_EQ(edge().shown_id(), "next");
}

TEST_F(ItemAddress, DialogWithoutACancelButtonIsLeftOpenAndNothingIsTrashed) {
  sim::SimItem target = Photo("target", "2024年5月1日");
  target.trash_silent_ms = 200;
  target.moves_on_ms = 300;
  target.trash_lands_ms = 400;
  sim::SimBrowser browser;
  browser.page.trash_cancel_name = "閉じる";  // the page's cancel button is named otherwise
  OpenOwn({Kept("first", "2024年6月1日"), target, Photo("next", "2024年4月1日")}, browser);
  RealRun();
  EXPECT_TRUE(edge().trashed().empty());
  ExpectWithheldStop();
}

// One library, walked on pages whose addresses behave differently: the same trash and the same
// log, and no message but the run's own.
struct AddressKind {
  const char* name;
  int address_ms;       // for every item after the first
  bool document_value;  // the document gives its address
  AddressMode mode;     // what the run ends with
};

class AddressTiming : public ItemAddress, public ::testing::WithParamInterface<AddressKind> {
 protected:
  static std::vector<sim::SimItem> Library() {
    return {Photo("a", "2024年6月1日"), Kept("b", "2024年5月2日"), Photo("c", "2024年5月1日"),
            Kept("d", "2024年4月1日"), Photo("e", "2024年3月1日")};
  }
};

TEST_P(AddressTiming, SoundRunTrashesAndLogsTheSame) {
  std::vector<sim::SimItem> items = Library();
  for (std::size_t i = 1; i < items.size(); ++i) {
    items[i].address_ms = GetParam().address_ms;
    items[i].leave_ms = 100;
  }
  sim::SimBrowser browser;
  browser.document_value = GetParam().document_value;
  OpenOwn(items, browser);
  RealRun();
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"a", "c", "e"}));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"危険削除条件アラート", "", "終了"}));
  EXPECT_EQ(run().ProcessedCount, 5);
  EXPECT_EQ(run().Address, GetParam().mode);
  for (const auto& press : edge().record().trash_presses()) EXPECT_EQ(press.trashed, press.judged);
  const auto rows = RowsWithoutReadAt();
  ASSERT_EQ(rows.size(), 6u);
  // The same run on a page with no faults, addresses that follow the viewer at once.
  const std::string reference_docs = MakeTempDir();
  sim::SimWorld reference(DateTime{*DateFromYmd(2025, 3, 1), 9 * 3600 + 5 * 60 + 3},
                          reference_docs);
  reference.OpenEdge({}, Library());
  const auto reference_tool = sim::AssembleTool(reference);
  ASSERT_TRUE(reference_tool->form.Form_Load());
  ASSERT_TRUE(reference.window.UserSetChecked(Ctl::chkOwn, true));
  reference.window.Answer("危険削除条件アラート", MsgAnswer::OK);
  ASSERT_TRUE(reference.window.UserPress(Ctl::cmdStart));
  std::vector<std::vector<std::string>> expected;
  for (const auto& entry : std::filesystem::directory_iterator(reference_docs)) {
    auto read = ReadCsv(FromCp932(ReadBytes(entry.path().string())));
    ASSERT_TRUE(read.has_value());
    expected = *read;
  }
  for (auto& row : expected) {
    if (row.size() > 2) row[2].clear();
  }
  EXPECT_EQ(rows, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, AddressTiming,
    ::testing::Values(AddressKind{"WithThePanel", 0, true, AddressMode::ItemKey},
                      AddressKind{"Lagging300ms", 300, true, AddressMode::ItemKey},
                      AddressKind{"Leading200ms", -200, true, AddressMode::ItemKey},
                      AddressKind{"LaggingTwoSeconds", 2000, true, AddressMode::Whole},
                      AddressKind{"NoValue", 0, false, AddressMode::None}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ItemAddress, AddressThatNamesNoItemLeavesTheAddressOut) {
  std::vector<sim::SimItem> items = {Photo("a", "2024年6月1日"), Kept("b", "2024年5月1日"),
                                     Photo("c", "2024年4月1日")};
  for (auto& item : items) item.address = "https://photos.google.com/search/" + item.id;
  OpenOwn(items);
  RealRun();
  EXPECT_EQ(run().Address, AddressMode::Whole);
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"a", "c"}));
  EXPECT_TRUE(Shown("終了"));
}

TEST_F(ItemAddress, AddressThatNamesAnItemOnlyAtTimesStillTellsAMove) {
  // The address names the same item for some items and no item for the others: it tells no item
  // apart, but it changes as the page moves on. The target moves on by itself behind its own
  // panel, which stays findable while the next item's heading never comes.
  sim::SimItem target = Photo("target", "2024年5月1日");
  target.moves_on_ms = 150;
  target.stays_ms = 9000;
  target.stays_findable = true;
  sim::SimItem next = Photo("next", "2024年4月1日");
  next.details = sim::DetailsFault::Missing;
  std::vector<sim::SimItem> items = {Kept("first", "2024年6月1日"), Kept("second", "2024年5月2日"),
                                     target, next};
  for (const std::size_t i : {0, 2}) items[i].address = "https://photos.google.com/photo/same";
  for (const std::size_t i : {1, 3})
    items[i].address = "https://photos.google.com/search/" + items[i].id;
  OpenOwn(items);
  RealRun();
  EXPECT_EQ(run().Address, AddressMode::Whole);
  EXPECT_TRUE(edge().trashed().empty());
  ExpectWithheldStop();
}

TEST_F(ItemAddress, AlbumAndSharedAddressesNameTheirItems) {
  std::vector<sim::SimItem> items = {Photo("a", "2024年6月1日"), Kept("b", "2024年5月1日"),
                                     Photo("c", "2024年4月1日")};
  items[0].address = "https://photos.google.com/u/1/album/AB/photo/a";
  items[1].address = "https://photos.google.com/share/S1/photo/b?key=K";
  items[2].address = "https://photos.google.com/album/AB/photo/c#x";
  items[2].address_ms = 300;
  OpenOwn(items);
  RealRun();
  EXPECT_EQ(run().Address, AddressMode::ItemKey);
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"a", "c"}));
  ASSERT_EQ(edge().record().trash_presses().size(), 2u);
  EXPECT_EQ(edge().record().trash_presses()[1].address, items[2].address);
}

// Items taken in the same minute share their date rows; each is judged once, none is skipped,
// with or without an address.
class SameMinuteItems : public ItemAddress, public ::testing::WithParamInterface<bool> {
 protected:
  sim::SimBrowser Browser() const { return GetParam() ? sim::SimBrowser{} : WithoutValue(); }
};

TEST_P(SameMinuteItems, RealRunJudgesTheLastItemAfterADeletion) {
  OpenOwn({SameMinute("m1", true), SameMinute("m2", false), SameMinute("m3", true),
           SameMinute("m4", false)},
          Browser());
  RealRun();
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"m1", "m3"}));
  EXPECT_EQ(run().ProcessedCount, 4);
  EXPECT_EQ(Rows().size(), 5u);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"危険削除条件アラート", "", "終了"}));
}

TEST_P(SameMinuteItems, TestRunGoesOnAfterAStepBackAndForth) {
  sim::SimItem late = SameMinute("m2", true);
  late.details = sim::DetailsFault::Late;
  OpenOwn({SameMinute("m1", true), late, SameMinute("m3", true)}, Browser());
  TestRun();
  EXPECT_EQ(edge().prev_presses, 1);
  EXPECT_EQ(run().ProcessedCount, 3);
  EXPECT_EQ(Rows().size(), 5u);  // the header, the retry line and three items
  EXPECT_EQ(Titles(), (std::vector<std::string>{"", "終了"}));
}

INSTANTIATE_TEST_SUITE_P(Pages, SameMinuteItems, ::testing::Bool(), [](const auto& p) {
  return std::string(p.param ? "WithAddress" : "WithoutAddress");
});

// A real run over three items in which the item kept last is shown again after the last one went
// to the trash, by way of a step back and forth that shows the first item again while the next
// press has not yet been carried out: every item is counted once.
TEST_P(SameMinuteItems, ItemShownAgainByAStepAtTheEndIsNotCountedTwice) {
  sim::SimItem first = Photo("i0", "2024年6月1日");
  first.free_storage = true;
  first.leave_ms = 244;
  sim::SimItem second = Kept("i1", "2024年5月1日");
  second.leave_ms = 2475;
  second.moves_on_ms = 466;
  sim::SimItem last = Photo("i2", "2024年4月1日");
  last.gap_ms = 1303;
  OpenOwn({first, second, last}, Browser());
  RealRun();
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"i2"}));
  EXPECT_EQ(run().ProcessedCount, 3);
  EXPECT_EQ(Rows().size(), 5u);  // the header, the retry line and three items
  EXPECT_TRUE(Shown("終了"));
}

}  // namespace
}  // namespace trel::test

namespace trel::test {
namespace {

// While the walk waits for an old panel to go, the page leaves the next item by itself; that
// item's panel stays findable and the panel of the item after it comes late. The address has
// named both items by then: the panel of the item the page left is not judged as the one shown,
// also when the page shows that item for a moment only (the walk does not read the address at
// every look while it waits), and when the page is rebuilding as it moves on, its looks failing
// for a while.
struct LeftCase {
  int shown_for_ms;  // b is shown this long before the page leaves it by itself
  int failed_looks;  // the looks that fail with E_FAIL once the page has left b
};

class LeftByItself : public ItemAddress, public ::testing::WithParamInterface<LeftCase> {};

TEST_P(LeftByItself, PanelOfAnItemThePageLeftIsNotJudgedAsTheNext) {
  const LeftCase& c = GetParam();
  sim::SimItem a = Photo("a", "2024年6月1日");
  a.stays_ms = 3000;
  a.stays_findable = true;
  sim::SimItem b = Photo("b", "2024年5月1日");
  b.moves_on_ms = c.shown_for_ms;
  b.stays_ms = 5000;
  b.stays_findable = true;
  b.gap_ms = 4000;
  OpenOwn({a, b, Photo("c", "2024年4月1日"), Kept("d", "2024年3月1日")});
  edge().on_moved = [this, c] {
    if (edge().shown_id() == "c") world.tree.FailFinds(c.failed_looks, uia::kEFail);
  };
  RealRun();
  for (const auto& press : edge().record().trash_presses()) EXPECT_EQ(press.trashed, press.judged);
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"a", "c"}));
  EXPECT_TRUE(Shown("終了"));
}

INSTANTIATE_TEST_SUITE_P(Pages, LeftByItself,
                         ::testing::Values(LeftCase{500, 0}, LeftCase{60, 0}, LeftCase{500, 1},
                                           LeftCase{60, 1}, LeftCase{500, 8}),
                         [](const auto& p) {
                           return "ShownFor" + std::to_string(p.param.shown_for_ms) + "ms" +
                                  std::to_string(p.param.failed_looks) + "FailedLooks";
                         });

// A step back and forth shows again an item the page had passed over by itself; its panel stays
// findable after the step: it is not judged as the item the step came back to.
TEST_F(ItemAddress, PanelShownByAStepBackIsNotJudgedAsTheItemAfterIt) {
  sim::SimItem first = Photo("i1", "2024年6月1日");
  first.leave_ms = 2744;
  first.gap_ms = 1707;
  sim::SimItem passed = Photo("i2", "2024年5月1日");
  passed.stays_ms = 7748;
  passed.stays_findable = true;
  passed.gap_ms = 1696;
  passed.moves_on_ms = 400;
  sim::SimItem after = Photo("i3", "2024年4月1日");
  after.stays_ms = 6428;
  OpenOwn({first, passed, after, Kept("i4", "2024年3月1日")});
  RealRun();
  for (const auto& press : edge().record().trash_presses()) EXPECT_EQ(press.trashed, press.judged);
  // The walk waits for the old panel to go, which it does not within the limit: the deletion
  // made just before is not seen to have happened, and no row claims it.
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"i1"}));
  EXPECT_EQ(Titles(),
            (std::vector<std::string>{"危険削除条件アラート", "", "削除エラー", "処理エラー"}));
}

}  // namespace
}  // namespace trel::test

namespace trel::test {
namespace {

// The walk's own account of what it judged: the item of each info list it judged.
class JudgedOnce : public ItemAddress {
 protected:
  void Listen() {
    run().on_verdict = [this](const Verdict&) {
      const auto& id = run().Judged.list_id;
      judged.push_back(id.size() == 2 ? edge().record().ItemOfList(id[1]) : std::string("?"));
    };
  }
  void ExpectEachJudgedOnce() {
    std::set<std::string> once;
    for (const auto& id : judged) EXPECT_TRUE(once.insert(id).second) << "judged twice: " << id;
    for (const auto& press : edge().record().trash_presses())
      EXPECT_EQ(press.trashed, press.judged);
  }
  std::vector<std::string> judged;
};

// The first item's heading is late; while the walk waits for it the page moves on by itself, so
// that its step back and forth goes back to the first item and leaves a findable panel of the
// second behind.
TEST_F(JudgedOnce, StepBeforeTheFirstItemIsKnownLikeAnyOther) {
  sim::SimItem first = Kept("i0", "2025年1月5日");
  first.details = sim::DetailsFault::Late;
  first.moves_on_ms = 1795;
  sim::SimItem second = Kept("i1", "2024年12月10日");
  second.stays_ms = 3028;
  second.stays_findable = true;
  second.moves_on_ms = 903;
  sim::SimItem third = Kept("i2", "2024年11月22日");
  third.details = sim::DetailsFault::Late;
  OpenOwn({first, second, third, Photo("i3", "2024年10月24日")});
  Listen();
  RealRun();
  ExpectEachJudgedOnce();
  EXPECT_FALSE(judged.empty());
}

// The address lags, and the page passes an item by itself: the walk reads the passed item's key
// for the item after it, before or while it reads that item. At the library's end, after the last
// item went to the trash, the item kept last is shown again under its own key, which the walk
// never read for it: its rows end the walk.
struct PassedCase {
  int passed_address_ms;  // the passed item's address comes this late
  int kept_address_ms;    // ... and the kept item's
};

class PassedItem : public JudgedOnce, public ::testing::WithParamInterface<PassedCase> {};

TEST_P(PassedItem, LaggingAddressOfAPassedItemDoesNotHideTheEnd) {
  sim::SimItem passed = Kept("p", "2024年5月2日");
  passed.moves_on_ms = 150;
  passed.address_ms = GetParam().passed_address_ms;
  sim::SimItem kept = Kept("k", "2024年5月1日");
  kept.address_ms = GetParam().kept_address_ms;
  sim::SimItem last = Photo("t", "2024年4月1日");
  last.address_ms = 200;
  OpenOwn({Kept("s", "2024年6月1日"), passed, kept, last});
  Listen();
  RealRun();
  ExpectEachJudgedOnce();
  EXPECT_EQ(judged, (std::vector<std::string>{"s", "k", "t"}));
  EXPECT_EQ(edge().trashed(), (std::vector<std::string>{"t"}));
  EXPECT_TRUE(Shown("終了"));
}

INSTANTIATE_TEST_SUITE_P(Lags, PassedItem,
                         ::testing::Values(PassedCase{300, 500}, PassedCase{300, 200},
                                           PassedCase{400, 200}, PassedCase{500, 200},
                                           PassedCase{600, 200}, PassedCase{400, 900}),
                         [](const auto& p) {
                           return "Passed" + std::to_string(p.param.passed_address_ms) + "msKept" +
                                  std::to_string(p.param.kept_address_ms) + "ms";
                         });

}  // namespace
}  // namespace trel::test
