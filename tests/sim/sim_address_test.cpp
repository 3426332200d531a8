// The simulated page's address: which item it names while the viewer moves on, a document that
// gives none, and a trash press that the page carries out late.
#include "tool_fixture.h"
#include "uia/element_actions.h"

namespace trel::test {
namespace {

class SimAddress : public ToolFixture {
 protected:
  sim::SimEdge& Open(std::vector<sim::SimItem> items, sim::SimBrowser browser = {}) {
    return world.OpenEdge(std::move(browser), std::move(items));
  }
  std::optional<std::string> Address() {
    return uia::uiValueText(world.tree.Wrap(world.edge->document));
  }
  // Lets virtual time reach `ms` and the page carry out what was due by then.
  void At(int64_t ms) {
    world.clock.Advance(ms * 1000 - world.clock.NowUs());
    world.tree.Touch();
  }
  void Press(const sim::SimNodeRef& button) {
    ASSERT_TRUE(button->on_invoke);
    button->on_invoke();
  }
  static std::string Of(const std::string& id) { return "https://photos.google.com/photo/" + id; }
};

TEST_F(SimAddress, FollowsTheViewerLateOrAhead) {
  sim::SimItem a = Photo("a", "2024年5月1日");
  sim::SimItem b = Photo("b", "2024年4月1日");
  sim::SimItem c = Photo("c", "2024年3月1日");
  a.leave_ms = 500;     // a next press is carried out 500 ms late
  b.address_ms = 300;   // b's address comes 300 ms after b is shown
  c.address_ms = -200;  // c's address comes 200 ms before c is shown
  b.leave_ms = 400;
  c.address = "https://photos.google.com/u/1/album/X/photo/c?k=1";
  Open({a, b, c});
  EXPECT_EQ(Address(), Of("a"));  // there from the start, whatever its timing
  Press(world.edge->next_button);
  At(499);
  EXPECT_EQ(Address(), Of("a"));
  At(500);
  EXPECT_EQ(world.edge->shown_id(), "b");
  EXPECT_EQ(Address(), Of("a"));
  At(800);
  EXPECT_EQ(Address(), Of("b"));
  Press(world.edge->next_button);  // at 800: c is shown at 1200, its address at 1000
  At(999);
  EXPECT_EQ(Address(), Of("b"));
  At(1000);
  EXPECT_EQ(world.edge->shown_id(), "b");
  EXPECT_EQ(Address(), c.address);
  At(1200);
  EXPECT_EQ(world.edge->shown_id(), "c");
  EXPECT_EQ(Address(), c.address);
}

// The page notes the items it leaves before their own address came: one it leaves by itself,
// and from then on one a press leaves so; one it showed by itself and a press leaves so; one it
// leaves by itself before the tool first read the address. A press alone, or an address beyond a
// second, notes nothing.
struct LeftCase {
  const char* name;
  int moves_on_ms;    // b moves on by itself this long after it is shown (0: it does not)
  int address_ms;     // the address of each item after a comes this late
  int press_c_at_ms;  // c is left by a press at this moment
  std::vector<std::string> noted;
  bool read_first = true;  // the tool reads the address before the first press
  int read_at_ms = 0;      // the tool reads it at this moment too (0: not)
};

class LeftBeforeAddress : public SimAddress, public ::testing::WithParamInterface<LeftCase> {};

TEST_P(LeftBeforeAddress, IsNotedByThePage) {
  const LeftCase& t = GetParam();
  sim::SimItem b = Photo("b", "2024年4月1日");
  b.moves_on_ms = t.moves_on_ms;
  std::vector<sim::SimItem> items = {Photo("a", "2024年5月1日"), b, Photo("c", "2024年3月1日"),
                                     Photo("d", "2024年2月1日")};
  for (std::size_t i = 1; i < items.size(); ++i) items[i].address_ms = t.address_ms;
  Open(items);
  if (t.read_first) (void)Address();
  Press(world.edge->next_button);  // at 0: b is shown
  if (t.moves_on_ms == 0) {
    At(100);
    Press(world.edge->next_button);
  }
  if (t.read_at_ms > 0) {
    At(t.read_at_ms);
    (void)Address();
  }
  At(t.press_c_at_ms);
  ASSERT_EQ(world.edge->shown_id(), "c");
  Press(world.edge->next_button);
  At(t.press_c_at_ms + 2000);
  EXPECT_EQ(world.edge->shown_id(), "d");
  EXPECT_EQ(world.edge->record().left_before_address(), t.noted);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LeftBeforeAddress,
    ::testing::Values(
        LeftCase{"ByItselfThenByAPress", 100, 300, 250, {"b", "c"}},
        LeftCase{"ByItselfThenAPressAfterTheAddress", 100, 300, 450, {"b"}},
        LeftCase{"ByAPressAlone", 0, 300, 250, {}},
        LeftCase{"ByItselfAfterTheAddress", 400, 300, 800, {}},
        LeftCase{"ByItselfAfterTheAddressOntoOneLeftBeforeItsOwn", 400, 300, 500, {"c"}},
        LeftCase{"AddressBeyondASecond", 100, 1500, 250, {}},
        // c's address came at 400 and stood 20 ms: unseen at the walk's spacing, unless the tool
        // read it.
        LeftCase{"ByItselfThenAPressRightAfterTheAddress", 100, 300, 420, {"b", "c"}},
        LeftCase{"ByItselfThenAPressRightAfterTheAddressRead", 100, 300, 420, {"b"}, true, 410},
        LeftCase{"ByAPressAloneBeforeTheFirstRead", 0, 300, 250, {}, false},
        LeftCase{"ByItselfAfterTheAddressBeforeTheFirstRead", 400, 300, 800, {"b"}, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SimAddress, DocumentWithoutValueGivesNone) {
  sim::SimBrowser browser;
  browser.document_value = false;
  Open({Photo("a", "2024年5月1日")}, browser);
  EXPECT_EQ(Address(), std::nullopt);
}

TEST_F(SimAddress, LateTrashPressActsOnTheItemShownByThen) {
  sim::SimItem a = Photo("a", "2024年5月1日");
  a.trash_lands_ms = 400;
  a.moves_on_ms = 300;
  sim::SimEdge& edge = Open({a, Photo("b", "2024年4月1日")});
  (void)Address();  // the address read last before the press
  At(100);
  Press(edge.trash_button);
  At(300);
  EXPECT_EQ(edge.shown_id(), "b");
  At(499);
  EXPECT_EQ(edge.dialog(), nullptr);
  At(500);  // 400 ms after the press
  ASSERT_NE(edge.dialog(), nullptr);
  // The dialog's buttons: the page's cancel and confirm.
  ASSERT_EQ(edge.dialog()->children.size(), 3u);
  EXPECT_EQ(edge.dialog()->children[1]->name, "キャンセル");
  Press(edge.dialog()->children[2]);
  EXPECT_EQ(edge.trashed(), (std::vector<std::string>{"b"}));
  ASSERT_EQ(edge.record().trash_presses().size(), 1u);
  EXPECT_EQ(edge.record().trash_presses()[0].address, Of("a"));
}

}  // namespace
}  // namespace trel::test
