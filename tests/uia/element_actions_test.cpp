#include "uia/element_actions.h"

#include "uia/counting_automation.h"
#include "uia/snapshot.h"
#include "uia/uia_fixture.h"

namespace trel::test {
namespace {

using namespace std::chrono_literals;

using uia::TreeScope;

// The calls of each kind made since it was taken.
struct AutomationCallsBefore {
  explicit AutomationCallsBefore(const uia::AutomationCalls& calls) : by_kind(calls.by_kind) {}
  int64_t Of(const uia::AutomationCalls& calls, const std::string& kind) const {
    const auto now = calls.by_kind.find(kind);
    const auto then = by_kind.find(kind);
    return (now == calls.by_kind.end() ? 0 : now->second) -
           (then == by_kind.end() ? 0 : then->second);
  }
  std::map<std::string, int64_t> by_kind;
};

class ElementActions : public UiaFixture {
 protected:
  sim::SimNodeRef AddButton(const std::string& name) {
    auto node = parent_node->Add(uia::kButton, name);
    node->MakeButton([this] { ++pressed; });
    return node;
  }
  bool PressGiven(const sim::SimNodeRef& node) {
    uia::ElementRef element = tree.Wrap(node);
    return uia::uiPress(ctx, element);
  }
  int pressed = 0;
};

TEST_F(ElementActions, PressOfNoElementIsRefusedWithoutSearching) {
  uia::ElementRef none;
  EXPECT_FALSE(uia::uiPress(ctx, none));
  EXPECT_EQ(tree.find_first_calls, 0);
}

TEST_F(ElementActions, PressSearchesAndHandsBackTheButton) {
  AddButton("OK");
  uia::ElementRef found;
  EXPECT_TRUE(uia::uiPress(ctx, found, {.name = "OK", .control_type = uia::kButton},
                           TreeScope::Children, parent));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->CurrentName().value, "OK");
  EXPECT_EQ(pressed, 1);
}

TEST_F(ElementActions, InvokeUnavailableIsRefusedAtOnce) {
  auto node = AddButton("OK");
  node->invoke_available = false;
  clock.AtTime(5'000, [&] { node->invoke_available = true; });
  const int64_t start = clock.NowUs();
  EXPECT_FALSE(PressGiven(node));
  EXPECT_EQ(clock.NowUs(), start);
  EXPECT_EQ(pressed, 0);
}

TEST_F(ElementActions, CheckedPressAsksRightBeforeInvoke) {
  auto node = AddButton("OK");
  node->disabled_until = 300'000;  // the wait for the button comes before the question
  int64_t asked_at = -1;
  const auto ask = [&](bool answer) {
    return [&, answer] {
      asked_at = clock.NowUs();
      return answer;
    };
  };
  EXPECT_EQ(uia::uiPressChecked(ctx, tree.Wrap(node), ask(false)), uia::PressOutcome::Withheld);
  EXPECT_GE(asked_at, 300'000);
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(uia::uiPressChecked(ctx, tree.Wrap(node), ask(true)), uia::PressOutcome::Pressed);
  EXPECT_EQ(pressed, 1);
  node->invoke_available = false;
  asked_at = -1;
  EXPECT_EQ(uia::uiPressChecked(ctx, tree.Wrap(node), ask(true)), uia::PressOutcome::NotPressable);
  EXPECT_EQ(asked_at, -1);
}

struct DisabledCase {
  int disabled_ms;
  bool pressed;
};

class DisabledButton : public ElementActions, public ::testing::WithParamInterface<DisabledCase> {};

TEST_P(DisabledButton, IsWaitedForUpToOneSecond) {
  auto node = AddButton("OK");
  node->disabled_until = GetParam().disabled_ms * 1000;
  EXPECT_EQ(PressGiven(node), GetParam().pressed);
  EXPECT_EQ(pressed, GetParam().pressed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Times, DisabledButton,
                         ::testing::Values(DisabledCase{0, true}, DisabledCase{500, true},
                                           DisabledCase{990, true}, DisabledCase{1500, false}));

TEST_F(ElementActions, AFailingInvokeStillCountsAsPressed) {
  auto node = AddButton("OK");
  node->invoke_status = uia::kEFail;
  EXPECT_TRUE(PressGiven(node));
  EXPECT_EQ(node->invoke_count, 1);
  EXPECT_EQ(pressed, 0);
}

// A press of a button in a look: with the pattern the look fetched it is the one call; a look
// that fetched none (a platform that gives no pattern with its look) asks for it first.
TEST_F(ElementActions, PressInALookCallsTheLooksOwnPattern) {
  struct Case {
    const char* what;
    bool pattern_in_look;
    int64_t pattern_asks;
  };
  const Case cases[] = {{"the look's pattern", true, 0}, {"no pattern in the look", false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uia::AutomationCalls calls;
    uia::CountingAutomationFactory counting(tree.factory(), calls);
    uia::UiaContext counted(counting, clock, clock);
    ASSERT_TRUE(uia::uiInit(counted));
    auto node = AddButton(c.what);
    auto look = counted.Automation->TakeSnapshot(counted.elmDesktop, TreeScope::Subtree);
    ASSERT_TRUE(look.ok() && look.value);
    const int32_t at = look.value->FindFirst(0, TreeScope::Subtree, {.name = c.what});
    ASSERT_NE(at, uia::Snapshot::kNone);
    uia::SnapshotNode button = look.value->at(at);
    ASSERT_TRUE(button.invoke);
    if (!c.pattern_in_look) button.invoke.reset();
    const int before = pressed;
    const AutomationCallsBefore made(calls);
    EXPECT_EQ(uia::uiPressInLook(counted, button), uia::PressOutcome::Pressed);
    EXPECT_EQ(pressed, before + 1);
    EXPECT_EQ(made.Of(calls, "GetCurrentPattern"), c.pattern_asks);
    EXPECT_EQ(made.Of(calls, "Invoke"), 1);
  }
}

TEST_F(ElementActions, BrokenPropertyReadsRefuseThePress) {
  auto node = AddButton("OK");
  node->property_reads_fail = true;
  EXPECT_FALSE(PressGiven(node));
  EXPECT_EQ(pressed, 0);
}

TEST_F(ElementActions, NextSiblingStepsThroughTheControlView) {
  auto a = parent_node->Add(uia::kText, "a");
  auto hidden = parent_node->Add(uia::kText, "raw only");
  hidden->in_control_view = false;
  parent_node->Add(uia::kText, "b");
  uia::ElementRef out;
  ASSERT_TRUE(uia::uiNextSibling(ctx, out, tree.Wrap(a), 1));
  EXPECT_EQ(out->CurrentName().value, "b");

  const int64_t start = clock.NowUs();
  EXPECT_FALSE(uia::uiNextSibling(ctx, out, tree.Wrap(a), 2));
  EXPECT_FALSE(out);
  EXPECT_DOUBLE_EQ(ElapsedMsSince(start), 10.0);  // one pause, no waiting for a sibling
}

TEST_F(ElementActions, NextSiblingOfAGoneElementFails) {
  auto a = parent_node->Add(uia::kText, "a");
  parent_node->Add(uia::kText, "b");
  auto element = tree.Wrap(a);
  a->Detach(clock.NowUs());
  uia::ElementRef out;
  EXPECT_FALSE(uia::uiNextSibling(ctx, out, element, 1));
}

TEST_F(ElementActions, PollAliveWithZeroLimitReadsOnceWithoutSleeping) {
  auto a = parent_node->Add(uia::kText, "a");
  const int64_t sleeps = clock.sleep_calls();
  const int64_t reads = tree.name_reads;
  EXPECT_TRUE(uia::uiPollAlive(ctx, tree.Wrap(a), 0ms, 25ms));
  EXPECT_EQ(clock.sleep_calls(), sleeps);
  EXPECT_EQ(tree.name_reads, reads + 1);
  a->KillAt(clock.NowUs());
  EXPECT_FALSE(uia::uiPollAlive(ctx, tree.Wrap(a), 0ms, 25ms));
}

TEST_F(ElementActions, PollAliveOnAnAnsweringElementCostsOneInterval) {
  auto a = parent_node->Add(uia::kText, "a");
  const int64_t start = clock.NowUs();
  EXPECT_TRUE(uia::uiPollAlive(ctx, tree.Wrap(a), 5000ms, 25ms));
  EXPECT_DOUBLE_EQ(ElapsedMsSince(start), 25.0);
}

TEST_F(ElementActions, PollAliveOnNothingSleepsToTheLimitWithoutLettingEventsThrough) {
  bool end_clicked = false;
  clock.AtTime(100'000, [&] { end_clicked = true; });
  const int64_t pumps = clock.pump_calls();
  const int64_t start = clock.NowUs();
  EXPECT_FALSE(uia::uiPollAlive(ctx, nullptr, 5000ms, 25ms));
  EXPECT_DOUBLE_EQ(ElapsedMsSince(start), 5000.0);
  EXPECT_EQ(clock.pump_calls(), pumps);
  EXPECT_FALSE(end_clicked);  // seen only once events are let through again
  clock.DoEvents();
  EXPECT_TRUE(end_clicked);
}

TEST_F(ElementActions, PollAliveWaitsForAnElementThatAnswersLate) {
  auto a = parent_node->Add(uia::kButton, "trash");
  a->silent_until = 110'000;
  EXPECT_TRUE(uia::uiPollAlive(ctx, tree.Wrap(a), 5000ms, 25ms));
  EXPECT_EQ(clock.NowUs(), 150'000);  // answers at 125 ms, then one more interval
}

}  // namespace
}  // namespace trel::test
