// Runs of the whole tool on the simulated window and viewer, driven as a user would.
#pragma once

#include "walk/viewer_fixture.h"

namespace trel::test {

class WalkFixture : public ViewerFixture {
 protected:
  // Presses End at the first moment window events are let through after `when` holds.
  void PressEndWhen(std::function<bool()> when) {
    world.clock.OnEvents(std::move(when), [this] { win().UserPress(Ctl::cmdEnd); });
  }
  // Arms `action` for the moment the walk reads the n-th item (counted from 1).
  void WhenJudging(int n, std::function<void()> action) {
    edge().record().on_judging = [this, n, action, count = 0](const std::string&) mutable {
      if (++count == n) action();
      judged_ids.push_back(edge().shown_id());
    };
  }
  void EndWhileJudging(int n) {
    WhenJudging(n, [this] { PressEndWhen([] { return true; }); });
  }

  std::string OnlyLog() {
    auto files = LogFiles();
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? std::string() : files[0];
  }
  std::vector<std::string> Rows() { return LogLines(OnlyLog()); }

  std::vector<std::string> judged_ids;
};

}  // namespace trel::test
