// The simulated Edge whose window is minimised: the window answers its visual state, the page
// stands still and presses of its buttons are held.
#include "tool_fixture.h"

namespace trel::test {
namespace {

class SimMinimizedWindow : public ToolFixture {
 protected:
  sim::SimEdge& Open(std::vector<sim::SimItem> items, sim::SimBrowser browser = {}) {
    return world.OpenEdge(std::move(browser), std::move(items));
  }
  std::optional<int32_t> VisualState() {
    auto value = world.tree.Wrap(world.edge->window)
                     ->GetCurrentPropertyValue(uia::kWindowVisualStatePropertyId);
    if (!value.ok() || !std::holds_alternative<int32_t>(value.value)) return std::nullopt;
    return std::get<int32_t>(value.value);
  }
  std::optional<std::string> Address() {
    auto value =
        world.tree.Wrap(world.edge->document)->GetCurrentPropertyValue(uia::kValueValuePropertyId);
    if (!value.ok() || !std::holds_alternative<std::string>(value.value)) return std::nullopt;
    return std::get<std::string>(value.value);
  }
  void At(int64_t ms) {
    world.clock.Advance(ms * 1000 - world.clock.NowUs());
    world.tree.Touch();
  }
  void Press(const sim::SimNodeRef& button) {
    world.tree.Touch();
    ASSERT_TRUE(button->on_invoke);
    button->on_invoke();
  }
  // The info list of the panel shown (the panel's last child), if it is there now.
  bool PanelPresent() {
    const auto& panel = world.edge->viewer->children.back();
    return !panel->children.empty() && world.tree.Present(*panel->children.back());
  }
  static std::string Of(const std::string& id) { return "https://photos.google.com/photo/" + id; }
};

TEST_F(SimMinimizedWindow, MinimisedFromTheStartHoldsEveryPress) {
  sim::SimBrowser browser;
  browser.minimized = true;
  sim::SimEdge& edge = Open({Photo("a", "2024年5月1日"), Photo("b", "2024年4月1日")}, browser);
  EXPECT_EQ(VisualState(), uia::kWindowVisualStateMinimized);
  Press(edge.next_button);
  Press(edge.trash_button);
  At(3000);
  EXPECT_EQ(edge.shown_id(), "a");
  EXPECT_EQ(edge.dialog(), nullptr);
  EXPECT_EQ(edge.held_presses, 2);
  EXPECT_TRUE(edge.trashed().empty());
}

TEST_F(SimMinimizedWindow, ShownWindowAnswersNormal) {
  sim::SimEdge& edge = Open({Photo("a", "2024年5月1日"), Photo("b", "2024年4月1日")});
  EXPECT_EQ(VisualState(), uia::kWindowVisualStateNormal);
  Press(edge.next_button);
  EXPECT_EQ(edge.shown_id(), "b");
  EXPECT_EQ(edge.held_presses, 0);
}

TEST_F(SimMinimizedWindow, MinimisedWhileAnItemIsShownTheViewerStandsStill) {
  sim::SimItem a = Photo("a", "2024年5月1日");
  sim::SimItem b = Photo("b", "2024年4月1日");
  sim::SimItem c = Photo("c", "2024年3月1日");
  a.gap_ms = 100;
  b.minimize_ms = 300;  // b is shown at 1000: minimised at 1300
  b.moves_on_ms = 200;  // the viewer would move on to c at 1200, before the minimising
  c.moves_on_ms = 50;   // ... and on from c at 1250
  c.leave_ms = 100;     // only at 1350, after the minimising
  sim::SimEdge& edge = Open({a, b, c, Photo("d", "2024年2月1日")});
  At(1000);
  Press(edge.next_button);
  EXPECT_EQ(edge.shown_id(), "b");
  EXPECT_FALSE(PanelPresent());  // b's panel appears at 1100
  At(1299);
  EXPECT_EQ(VisualState(), uia::kWindowVisualStateNormal);
  EXPECT_EQ(edge.shown_id(), "c");
  At(1300);
  EXPECT_EQ(VisualState(), uia::kWindowVisualStateMinimized);
  At(5000);
  // The move due at 1350 is held: c stays shown, with its panel and its address.
  EXPECT_EQ(edge.shown_id(), "c");
  EXPECT_TRUE(PanelPresent());
  EXPECT_EQ(Address(), Of("c"));
  Press(edge.next_button);
  Press(edge.trash_button);
  At(9000);
  EXPECT_EQ(edge.shown_id(), "c");
  EXPECT_EQ(edge.dialog(), nullptr);
  EXPECT_EQ(edge.held_presses, 2);
}

TEST_F(SimMinimizedWindow, PanelDueAfterTheMinimisingNeverAppears) {
  sim::SimItem a = Photo("a", "2024年5月1日");
  sim::SimItem b = Photo("b", "2024年4月1日");
  a.gap_ms = 500;       // b's panel would appear 500 ms after b is shown
  b.minimize_ms = 100;  // the window is minimised before that
  sim::SimEdge& edge = Open({a, b});
  Press(edge.next_button);
  At(5000);
  EXPECT_EQ(edge.shown_id(), "b");
  EXPECT_FALSE(PanelPresent());
}

TEST_F(SimMinimizedWindow, ShownAgainThePageGoesOnAndCarriesOutTheHeldPresses) {
  sim::SimItem a = Photo("a", "2024年5月1日");
  a.minimize_ms = 100;
  a.dialog_ms = 200;  // the dialog of a press at 50 would appear at 250
  sim::SimEdge& edge = Open({a, Photo("b", "2024年4月1日"), Photo("c", "2024年3月1日")});
  At(50);
  Press(edge.trash_button);
  ASSERT_NE(edge.dialog(), nullptr);
  At(300);
  EXPECT_FALSE(world.tree.Present(*edge.dialog()));
  Press(edge.dialog()->children[2]);  // confirmed while minimised: held
  EXPECT_TRUE(edge.trashed().empty());
  edge.Restore();
  EXPECT_EQ(VisualState(), uia::kWindowVisualStateNormal);
  EXPECT_EQ(edge.trashed(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(edge.shown_id(), "b");
  Press(edge.next_button);
  EXPECT_EQ(edge.shown_id(), "c");
}

}  // namespace
}  // namespace trel::test
