// A simulated tree with an initialised automation context, for the element operations' tests.
#pragma once

#include <gtest/gtest.h>

#include "sim/sim_clock.h"
#include "sim/sim_tree.h"
#include "uia/element_search.h"

namespace trel::test {

class UiaFixture : public ::testing::Test {
 protected:
  UiaFixture() : tree(clock), ctx(tree.factory(), clock, clock) {
    EXPECT_TRUE(uia::uiInit(ctx));
    parent_node = tree.desktop()->Add(uia::kWindow, "window", "Chrome_WidgetWin_1");
    parent = tree.Wrap(parent_node);
  }

  double ElapsedMsSince(int64_t start_us) const {
    return static_cast<double>(clock.NowUs() - start_us) / 1000.0;
  }

  sim::SimClock clock;
  sim::SimTree tree;
  uia::UiaContext ctx;
  sim::SimNodeRef parent_node;
  uia::ElementRef parent;
};

}  // namespace trel::test
