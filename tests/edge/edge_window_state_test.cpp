#include "edge/edge_window_state.h"

#include "tool_fixture.h"

namespace trel::test {
namespace {

struct StateCase {
  const char* what;
  std::function<int32_t()> state;  // none: the window has no window pattern
  bool fails = false;              // property reads fail
  bool minimized = false;
};

class EdgeWindowState : public ToolFixture, public ::testing::WithParamInterface<StateCase> {};

TEST_P(EdgeWindowState, OnlyAWindowThatSaysSoIsMinimised) {
  auto window = world.tree.desktop()->Add(uia::kWindow, "Edge", "Chrome_WidgetWin_1");
  window->visual_state = GetParam().state;
  window->property_reads_fail = GetParam().fails;
  EXPECT_EQ(edge::edWindowMinimized(world.tree.Wrap(window)), GetParam().minimized);
}

INSTANTIATE_TEST_SUITE_P(Table, EdgeWindowState,
                         ::testing::Values(StateCase{"normal", [] { return 0; }, false, false},
                                           StateCase{"maximized", [] { return 1; }, false, false},
                                           StateCase{"minimized", [] { return 2; }, false, true},
                                           StateCase{"no_pattern", {}, false, false},
                                           StateCase{"read_fails", [] { return 2; }, true, false}),
                         [](const auto& param_info) { return std::string(param_info.param.what); });

TEST(EdgeWindowStateNull, NoWindowIsNotMinimised) {
  EXPECT_FALSE(edge::edWindowMinimized(nullptr));
}

}  // namespace
}  // namespace trel::test
