#include "sim/sim_change_watch.h"

#include "uia/uia_fixture.h"

namespace trel::test {
namespace {

using namespace std::chrono_literals;

// A watched panel whose rows come one by one: when the browser tells of each, late or never.
class SimChangeWatchFixture : public UiaFixture {
 protected:
  SimChangeWatchFixture() { watch = sim::WatchSimChanges(tree, parent_node); }
  // A row that shows in the tree `in` from now.
  void RowIn(std::chrono::milliseconds in) {
    parent_node->Add(uia::kText, "row")->born_at = clock.NowUs() + in.count() * 1000;
  }

  uia::ChangeWatchRef watch;
};

TEST_F(SimChangeWatchFixture, TellsOfAChangeAsItShows) {
  EXPECT_EQ(watch->Changes(), 0u);
  RowIn(20ms);
  clock.Sleep(10ms);
  EXPECT_EQ(watch->Changes(), 0u);
  clock.Sleep(10ms);
  EXPECT_EQ(watch->Changes(), 1u);
  clock.Sleep(10ms);
  EXPECT_EQ(watch->Changes(), 1u);
}

TEST_F(SimChangeWatchFixture, TellsLateAsTheBrowserDoes) {
  tree.changes_told_late_us = 30'000;
  RowIn(0ms);
  EXPECT_EQ(watch->Changes(), 0u);
  clock.Sleep(29ms);
  EXPECT_EQ(watch->Changes(), 0u);
  clock.Sleep(1ms);
  EXPECT_EQ(watch->Changes(), 1u);
}

TEST_F(SimChangeWatchFixture, LosesTheChangesItIsToLose) {
  tree.changes_lost_every = 2;
  for (int i = 0; i < 4; ++i) {
    RowIn(0ms);
    clock.Sleep(10ms);
    watch->Changes();
  }
  EXPECT_EQ(watch->Changes(), 2u);  // the second and the fourth were lost
}

TEST_F(SimChangeWatchFixture, APendingSearchFailureIsToldAtOnce) {
  tree.changes_told_late_us = 100'000;
  tree.FailFinds(1, uia::kEFail);
  EXPECT_EQ(watch->Changes(), 1u);
  EXPECT_EQ(watch->Changes(), 2u);
  ASSERT_FALSE(ctx.Automation->TakeSnapshot(parent, uia::TreeScope::Subtree).ok());
  EXPECT_EQ(watch->Changes(), 2u);
}

}  // namespace
}  // namespace trel::test
