// The simulated page's structure while the panel of an item left stays findable: the structure
// the page itself has, so that what the walk is tested on is the page's, not the simulator's.
#include "tool_fixture.h"

namespace trel::test {
namespace {

class SimKeptPanel : public ToolFixture {
 protected:
  void Open(std::vector<sim::SimItem> items) { world.OpenEdge({}, std::move(items)); }
  void At(int64_t ms) {
    world.clock.Advance(ms * 1000 - world.clock.NowUs());
    world.tree.Touch();
  }
  void Press(const sim::SimNodeRef& button) {
    ASSERT_TRUE(button->on_invoke);
    button->on_invoke();
  }
};

// The panel of an item left that stays findable keeps its own group element, and the next item's
// panel is made in a new group after it, as the page itself does.
TEST_F(SimKeptPanel, KeptPanelKeepsItsGroupAndTheNextComesAfterIt) {
  sim::SimItem a = Photo("a", "2024年5月1日");
  a.stays_ms = 500;
  a.stays_findable = true;
  Open({a, Photo("b", "2024年4月1日")});
  auto automation = world.tree.factory().Create().value;
  // Each "詳細" heading's group, by its runtime id, with the id of the list after the heading.
  auto panels = [&] {
    std::vector<std::pair<uia::RuntimeId, uia::RuntimeId>> found;
    auto look =
        automation->TakeSnapshot(world.tree.Wrap(world.edge->viewer), uia::TreeScope::Subtree);
    EXPECT_TRUE(look.ok() && look.value);
    if (!look.value) return found;
    for (int32_t heading : look.value->FindAll(0, uia::TreeScope::Descendants,
                                               {.name = "詳細", .control_type = uia::kText})) {
      const int32_t list = look.value->NextInControlView(heading);
      found.emplace_back(
          look.value->at(look.value->at(heading).parent).runtime_id,
          list == uia::Snapshot::kNone ? uia::RuntimeId{} : look.value->at(list).runtime_id);
    }
    return found;
  };
  At(100);
  const auto before = panels();
  ASSERT_EQ(before.size(), 1u);
  Press(world.edge->next_button);
  At(200);
  const auto after = panels();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], before[0]);  // a's panel, first, in the group it had
  EXPECT_NE(after[1].first, before[0].first);
  EXPECT_NE(after[1].second, before[0].second);
  At(700);
  const auto gone = panels();
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0], after[1]);
}

}  // namespace
}  // namespace trel::test
