// What a walk costs in calls through the automation interface: each item is located, read and
// left with a few looks and presses, so that a browser that answers each call across processes
// is not held up by the reading.
#include <string>
#include <vector>

#include "walk/walk_fixture.h"

namespace trel::test {
namespace {

struct CallsCase {
  const char* name;
  bool real;        // a real run (every item a target, each one deleted) or a test run
  double per_item;  // the calls an item may cost, the run's start and end spread over it
};

class AutomationCalls : public WalkFixture, public ::testing::WithParamInterface<CallsCase> {};

TEST_P(AutomationCalls, StayWithinTheLooksAnItemNeeds) {
  const CallsCase& c = GetParam();
  constexpr int kItems = 50;
  std::vector<sim::SimItem> items;
  for (int i = 0; i < kItems; ++i) {
    items.push_back(Photo("i" + std::to_string(i), "2024年" + std::to_string(12 - i / 28) + "月" +
                                                       std::to_string(28 - i % 28) + "日"));
  }
  Open(std::move(items));
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkOwn, true));
  win().Answer("危険削除条件アラート", MsgAnswer::OK);
  ASSERT_TRUE(win().UserPress(c.real ? Ctl::cmdStart : Ctl::cmdTest));
  EXPECT_EQ(run().ProcessedCount, kItems);
  EXPECT_EQ(edge().trashed().size(), c.real ? static_cast<std::size_t>(kItems) : 0u);
  EXPECT_TRUE(Shown("終了"));
  EXPECT_LE(static_cast<double>(tool->calls.total), c.per_item * kItems);
}

INSTANTIATE_TEST_SUITE_P(Runs, AutomationCalls,
                         ::testing::Values(CallsCase{"TestRun", false, 12},
                                           CallsCase{"RealRun", true, 30}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace trel::test
