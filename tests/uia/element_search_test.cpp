#include "uia/element_search.h"

#include "uia/uia_fixture.h"

namespace trel::test {
namespace {

using namespace std::chrono_literals;

using uia::TreeScope;

class ElementSearch : public UiaFixture {};

struct LookCase {
  std::chrono::milliseconds limit;
  bool present;
  int64_t looks;
  bool found;
};

class FindFirstLooks : public UiaFixture, public ::testing::WithParamInterface<LookCase> {};

TEST_P(FindFirstLooks, TimeLimitDecidesTheNumberOfLooks) {
  const LookCase c = GetParam();
  if (c.present) parent_node->Add(uia::kButton, "OK");
  uia::ElementRef out;
  const bool found = uia::uiFindElement(ctx, out, {.name = "OK", .control_type = uia::kButton},
                                        TreeScope::Children, parent, c.limit);
  EXPECT_EQ(found, c.found);
  EXPECT_EQ(tree.find_first_calls, c.looks);
  EXPECT_EQ(out != nullptr, c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, FindFirstLooks,
    ::testing::Values(LookCase{0ms, true, 0, false}, LookCase{-5ms, true, 0, false},
                      LookCase{5ms, true, 1, true}, LookCase{10ms, true, 1, true},
                      LookCase{10ms, false, 1, false}, LookCase{11ms, false, 2, false},
                      LookCase{25ms, false, 3, false}, LookCase{1000ms, false, 100, false},
                      LookCase{1000ms, true, 1, true}));

TEST_F(ElementSearch, FindAllWithZeroLimitLooksOnceAndAcceptsAnEmptyList) {
  uia::ElementListRef out;
  EXPECT_TRUE(uia::uiFindElements(
      ctx, out, {.control_type = uia::kWindow, .class_name = "Chrome_WidgetWin_1"},
      TreeScope::Children, parent, 0ms));
  EXPECT_EQ(tree.find_all_calls, 1);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->Length().value, 0);
}

TEST_F(ElementSearch, FindAllLooksAgainWhileTheListIsEmpty) {
  auto late = parent_node->Add(uia::kText, "row");
  late->born_at = 45'000;  // appears at 45 ms
  uia::ElementListRef out;
  EXPECT_TRUE(uia::uiFindElements(ctx, out, {.name = "row"}, TreeScope::Children, parent, 1000ms));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->Length().value, 1);
  EXPECT_EQ(tree.find_all_calls, 5);  // at 10, 20, 30, 40 and 50 ms
}

TEST_F(ElementSearch, EFailIsRetriedUntilTheLimit) {
  parent_node->Add(uia::kButton, "OK");
  tree.FailFinds(1'000'000, uia::kEFail);
  uia::ElementRef out;
  const int64_t start = clock.NowUs();
  EXPECT_FALSE(uia::uiFindElement(ctx, out, {.name = "OK", .control_type = uia::kButton},
                                  TreeScope::Children, parent, 100ms));
  EXPECT_EQ(tree.find_first_calls, 10);
  EXPECT_DOUBLE_EQ(ElapsedMsSince(start), 100.0);
  EXPECT_FALSE(out);
}

TEST_F(ElementSearch, EFailOnceThenFound) {
  parent_node->Add(uia::kButton, "OK");
  tree.FailFinds(1, uia::kEFail);
  uia::ElementRef out;
  EXPECT_TRUE(uia::uiFindElement(ctx, out, {.name = "OK", .control_type = uia::kButton},
                                 TreeScope::Children, parent, 100ms));
  EXPECT_EQ(tree.find_first_calls, 2);
}

TEST_F(ElementSearch, AnyOtherFailureEndsTheSearchAtOnce) {
  parent_node->Add(uia::kButton, "OK");
  tree.FailFinds(1, uia::kEInvalidArg);
  uia::ElementRef out;
  EXPECT_FALSE(uia::uiFindElement(ctx, out, {.name = "OK", .control_type = uia::kButton},
                                  TreeScope::Children, parent, 1000ms));
  EXPECT_EQ(tree.find_first_calls, 1);

  tree.FailFinds(1, uia::kElementNotAvailable);
  uia::ElementListRef list;
  EXPECT_FALSE(uia::uiFindElements(ctx, list, {.name = "OK"}, TreeScope::Children, parent, 1000ms));
  EXPECT_EQ(tree.find_all_calls, 1);
}

TEST_F(ElementSearch, ParentThatDoesNotAnswerCostsASecondAndNoLook) {
  parent_node->silent_until = sim::SimNode::kNever;
  uia::ElementRef out;
  const int64_t start = clock.NowUs();
  EXPECT_FALSE(uia::uiFindElement(ctx, out, {.name = "OK"}, TreeScope::Children, parent, 1000ms));
  EXPECT_NEAR(ElapsedMsSince(start), 1000.0, 10.0);
  uia::ElementListRef list;
  EXPECT_FALSE(uia::uiFindElements(ctx, list, {.name = "OK"}, TreeScope::Children, parent, 1000ms));
  EXPECT_EQ(tree.find_first_calls + tree.find_all_calls, 0);
}

TEST_F(ElementSearch, NoParentFailsAtOnce) {
  uia::ElementRef out;
  const int64_t start = clock.NowUs();
  EXPECT_FALSE(uia::uiFindElement(ctx, out, {.name = "OK"}, TreeScope::Children, nullptr, 1000ms));
  EXPECT_EQ(clock.NowUs(), start);
  EXPECT_EQ(tree.find_first_calls, 0);
}

TEST_F(ElementSearch, FoundElementThatDoesNotAnswerIsFalseButKept) {
  auto mute = parent_node->Add(uia::kButton, "OK");
  mute->silent_until = sim::SimNode::kNever;
  uia::ElementRef out;
  const int64_t start = clock.NowUs();
  EXPECT_FALSE(uia::uiFindElement(ctx, out, {.name = "OK", .control_type = uia::kButton},
                                  TreeScope::Children, parent, 1000ms));
  EXPECT_TRUE(out);
  EXPECT_NEAR(ElapsedMsSince(start), 1010.0, 10.0);
}

TEST_F(ElementSearch, ElementThatAppearsLateIsFound) {
  auto late = parent_node->Add(uia::kButton, "OK");
  late->born_at = 300'000;
  uia::ElementRef out;
  EXPECT_TRUE(uia::uiFindElement(ctx, out, {.name = "OK", .control_type = uia::kButton},
                                 TreeScope::Children, parent, 1000ms));
  EXPECT_EQ(clock.NowUs(), 300'000);
}

struct CriterionCase {
  const char* name;
  const char* automation_id;
  const char* class_name;
  const char* expect_found;  // name of the element found, or "" for none
};

class Criteria : public UiaFixture, public ::testing::WithParamInterface<CriterionCase> {
 protected:
  void SetUp() override {
    parent_node->Add(uia::kText, "a", "x y");
    parent_node->Add(uia::kText, " b ", "x");
    parent_node->Add(uia::kText, "c", "", "id1");
    parent_node->Add(uia::kText, "B", "x");
  }
};

TEST_P(Criteria, MatchExactlyAndSkipBlankCriteria) {
  const CriterionCase c = GetParam();
  uia::ElementRef out;
  uia::uiFindElement(ctx, out,
                     {.name = c.name,
                      .control_type = uia::kText,
                      .automation_id = c.automation_id,
                      .class_name = c.class_name},
                     TreeScope::Children, parent, 10ms);
  EXPECT_EQ(out ? out->CurrentName().value : std::string(), c.expect_found);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Criteria,
    ::testing::Values(CriterionCase{"   ", "", "", "a"},     // blank name: no criterion
                      CriterionCase{" b ", "", "", " b "},   // surrounding blanks kept
                      CriterionCase{"b", "", "", ""},        // not trimmed
                      CriterionCase{"b", "", "x", ""},       // case-sensitive
                      CriterionCase{"B", "", "x", "B"},      //
                      CriterionCase{"", "", "x", " b "},     // whole class string
                      CriterionCase{"", "", "y", ""},        // not one of its words
                      CriterionCase{"", "", "x y", "a"},     //
                      CriterionCase{"", "id1", "", "c"},     //
                      CriterionCase{"", "  ", "  ", "a"}));  // type alone

TEST_F(ElementSearch, SubtreeFindsDescendantsInDocumentOrder) {
  auto group = parent_node->Add(uia::kGroup, "g");
  group->Add(uia::kGroup, "inner")->Add(uia::kButton, "deep");
  parent_node->Add(uia::kButton, "deep");
  uia::ElementRef out;
  ASSERT_TRUE(uia::uiFindElement(ctx, out, {.name = "deep", .control_type = uia::kButton},
                                 TreeScope::Subtree, parent, 10ms));
  ASSERT_TRUE(uia::uiFindElement(ctx, out, {.name = "inner"}, TreeScope::Subtree, parent, 10ms));
  EXPECT_FALSE(uia::uiFindElement(ctx, out, {.name = "inner"}, TreeScope::Children, parent, 10ms));
}

TEST_F(ElementSearch, NoCriterionOrBrokenConditionsGiveNoConditionAndFalse) {
  EXPECT_EQ(uia::uiBuildCondition(ctx, {.name = " "}), nullptr);
  tree.conditions_fail = true;
  EXPECT_EQ(uia::uiBuildCondition(ctx, {.name = "a", .control_type = uia::kText}), nullptr);
  uia::ElementRef out;
  EXPECT_FALSE(uia::uiFindElement(ctx, out, {.name = "a", .control_type = uia::kText},
                                  TreeScope::Children, parent, 1000ms));
  EXPECT_EQ(tree.find_first_calls, 0);
}

TEST_F(ElementSearch, WaitAliveOnLists) {
  uia::ElementListRef none;
  EXPECT_FALSE(uia::uiWaitAlive(ctx, none, 1000ms));
  auto a = parent_node->Add(uia::kText, "a");
  uia::ElementListRef list;
  ASSERT_TRUE(uia::uiFindElements(ctx, list, {.name = "a"}, TreeScope::Children, parent, 10ms));
  EXPECT_TRUE(uia::uiWaitAlive(ctx, list, 1000ms));
  a->KillAt(clock.NowUs());
  const int64_t start = clock.NowUs();
  EXPECT_FALSE(uia::uiWaitAlive(ctx, list, 1000ms));
  EXPECT_NEAR(ElapsedMsSince(start), 1000.0, 10.0);
}

TEST_F(ElementSearch, SearchAcrossMidnightMeasuresItsTime) {
  sim::SimClock late_clock(DateTime{Date{45000}, 86399});
  sim::SimTree late_tree(late_clock);
  uia::UiaContext late_ctx(late_tree.factory(), late_clock, late_clock);
  ASSERT_TRUE(uia::uiInit(late_ctx));
  uia::ElementRef out;
  EXPECT_FALSE(uia::uiFindElement(late_ctx, out, {.name = "none"}, TreeScope::Children,
                                  late_tree.Wrap(late_tree.desktop()), 2000ms));
  EXPECT_EQ(late_tree.find_first_calls, 200);
  EXPECT_EQ(late_clock.LocalNow().date.days, 45001);
}

TEST_F(ElementSearch, InitTwiceChangesNothing) {
  auto desktop = ctx.elmDesktop;
  auto walker = ctx.ControlWalker;
  EXPECT_TRUE(uia::uiInit(ctx));
  EXPECT_EQ(ctx.elmDesktop, desktop);
  EXPECT_EQ(ctx.ControlWalker, walker);
  EXPECT_EQ(ctx.DefaultWait, 10s);
}

TEST_F(ElementSearch, InitWithoutAutomationReportsIt) {
  sim::SimClock c;
  sim::SimTree t(c);
  t.automation_missing = true;
  uia::UiaContext x(t.factory(), c, c);
  EXPECT_FALSE(uia::uiInit(x));
  EXPECT_FALSE(x.Initialized);
  uia::ElementRef out;
  EXPECT_FALSE(uia::uiFindElement(x, out, {.name = "a"}, TreeScope::Children, x.elmDesktop, 10ms));
}

TEST_F(ElementSearch, EndClickedDuringASearchIsSeen) {
  bool end_clicked = false;
  int64_t seen_at = -1;
  clock.AtTime(50'000, [&] {
    end_clicked = true;
    seen_at = clock.NowUs();
  });
  uia::ElementRef out;
  uia::uiFindElement(ctx, out, {.name = "none"}, TreeScope::Children, parent, 200ms);
  EXPECT_TRUE(end_clicked);
  EXPECT_EQ(seen_at, 50'000);
}

}  // namespace
}  // namespace trel::test
