#include "walk/walk_fixture.h"

namespace trel::test {
namespace {

enum class During { Nothing, EndPressed, WindowClosed };

// Every way a run can end, after the person answered the preparation question.
struct WayOut {
  const char* name;
  std::function<void(sim::SimItem& second)> item;  // the library's second item
  During during;                                   // what the person does at the second item
  const char* last_box;
};

class StayAwake : public WalkFixture, public ::testing::WithParamInterface<WayOut> {
 protected:
  void SetUp() override {
    sim::SimItem second = Photo("p2", "2024年4月1日");
    if (GetParam().item) GetParam().item(second);
    Open({Photo("p1", "2024年5月1日"), second, Photo("p3", "2024年3月1日")});
    ASSERT_TRUE(win().UserSetChecked(Ctl::chkOwn, true));
    // The status line names each item as the walk goes.
    win().on_status = [this](const std::string& status) {
      if (status.starts_with("No.")) awake_at_items.push_back(win().awake);
    };
    switch (GetParam().during) {
      case During::Nothing:
        break;
      case During::EndPressed:
        EndWhileJudging(2);
        break;
      case During::WindowClosed:
        WhenJudging(2, [this] { win().UserClose(); });
        break;
    }
  }
  std::vector<bool> awake_at_items;
};

// The PC is kept awake through the whole walk and given back however the run ends.
TEST_P(StayAwake, WhileTheRunGoesOnAndGivenBackAtItsEnd) {
  win().UserPress(Ctl::cmdTest);
  ASSERT_FALSE(win().boxes.empty());
  EXPECT_EQ(win().boxes.back().title, GetParam().last_box);
  EXPECT_EQ(win().awake_requests, (std::vector<bool>{true, false}));
  EXPECT_FALSE(win().awake);
  ASSERT_FALSE(awake_at_items.empty());
  for (bool awake : awake_at_items) EXPECT_TRUE(awake);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, StayAwake,
    ::testing::Values(WayOut{"Finished", {}, During::Nothing, "終了"},
                      WayOut{"EndPressed", {}, During::EndPressed, "中断"},
                      WayOut{"Error",
                             [](sim::SimItem& i) { i.details = sim::DetailsFault::Missing; },
                             During::Nothing, "処理エラー"},
                      WayOut{"WindowClosed", {}, During::WindowClosed, "中断"}),
    [](const auto& p) { return std::string(p.param.name); });

class StayAwakeNot : public WalkFixture {};

// A run the person does not start asks nothing.
TEST_F(StayAwakeNot, WhenThePreparationIsCancelled) {
  Open({Photo("p1", "2024年5月1日")});
  win().Answer("", MsgAnswer::Cancel);
  ASSERT_TRUE(win().UserPress(Ctl::cmdTest));
  EXPECT_TRUE(win().awake_requests.empty());
}

}  // namespace
}  // namespace trel::test
