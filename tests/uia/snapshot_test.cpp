/*
 * Holds the snapshot, a whole page read in one call, against what the platform's single calls say
 * about the same page. The fixture builds a page of ordinary and awkward nodes, and the tests take
 * a snapshot from its window and look nodes up by index, where 0 is the root and kNone means no
 * match. The comparisons rely on the clock standing still between the two readings, as several
 * nodes change at one second. A snapshot's own fields stay as they were read, while the element in
 * each node still reaches the live one.
 */
#include "uia/snapshot.h"

#include "uia/counting_automation.h"
#include "uia/uia_fixture.h"

namespace trel::test {
namespace {

using namespace std::chrono_literals;

using uia::Snapshot;
using uia::TreeScope;

// A small page: a toolbar with an enabled and a disabled button, a panel with a heading, a list
// of rows (one a group with a text inside), a row that is gone, one not yet born, one hidden,
// one that does not answer, one whose name blinks and one outside the control view.
class SnapshotFixture : public UiaFixture {
 protected:
  // The nodes with a time of 1'000'000 us are not born, silent or blinking until one second, so
  // they stay that way as long as a test doesn't move the clock that far. The text "last" has to
  // be added last, since a test reaches it as the list's last child.
  SnapshotFixture() {
    auto toolbar = parent_node->Add(uia::kPane, "toolbar", "bar");
    toolbar->Add(uia::kButton, "next")->MakeButton();
    auto off = toolbar->Add(uia::kButton, "trash")->MakeButton();
    off->enabled = false;
    auto panel = parent_node->Add(uia::kGroup, "", "panel", "info");
    panel->Add(uia::kText, "詳細");
    list = panel->Add(uia::kGroup, "", "list");
    list->Add(uia::kButton, "撮影日: 2024年5月1日", "date");
    list->Add(uia::kGroup, "", "row")->Add(uia::kText, "ISO 100");
    list->Add(uia::kGroup, "a.jpg", "row")->KillAt(0);
    list->Add(uia::kGroup, "late", "row")->born_at = 1'000'000;
    list->Add(uia::kGroup, "hidden", "row")->hidden = true;
    list->Add(uia::kGroup, "silent", "row")->silent_until = 1'000'000;
    auto blinking = list->Add(uia::kText, "blink", "row");
    blinking->blinks_until = 1'000'000;
    list->Add(uia::kText, "not in view", "row")->in_control_view = false;
    list->Add(uia::kText, "last", "row");
    document_value = "https://photos.google.com/photo/AF1";
    // The value is worked out when it is asked for, from the member as it is then.
    parent_node->value = [this] { return std::optional<std::string>(document_value); };
  }

  // Reads from the window down. It records a failure but still returns the value, so the test of a
  // root that doesn't answer calls TakeSnapshot itself.
  uia::SnapshotRef Take(TreeScope scope = TreeScope::Subtree) {
    auto taken = ctx.Automation->TakeSnapshot(parent, scope);
    EXPECT_TRUE(taken.ok());
    return taken.value;
  }

  sim::SimNodeRef list;
  std::string document_value;
};

// Reads the page twice at one simulated moment, in one call and call by call. Nodes are compared
// by position, so both ways must also list them in the same order.
TEST_F(SnapshotFixture, ReadsAsTheSingleCallsDoAtTheSameMoment) {
  auto one = Take();
  auto by_calls = uia::SnapshotByCalls(*ctx.Automation, parent, TreeScope::Subtree);
  ASSERT_TRUE(by_calls.ok());
  // Stops the test on a difference in size, because the loop uses one index for both lists.
  ASSERT_EQ(one->nodes.size(), by_calls.value->nodes.size());
  for (std::size_t i = 0; i < one->nodes.size(); ++i) {
    const auto& a = one->nodes[i];
    const auto& b = by_calls.value->nodes[i];
    SCOPED_TRACE(a.name);
    EXPECT_EQ(a.name_status, b.name_status);
    // A name that could not be read has no contents worth comparing; its status has been compared
    // above.
    if (b.NameRead()) {
      EXPECT_EQ(a.name, b.name);
    }
    EXPECT_EQ(a.runtime_id, b.runtime_id);
    EXPECT_EQ(a.properties_read, b.properties_read);
    if (!b.properties_read) continue;  // nothing to compare with
    EXPECT_EQ(a.control_type, b.control_type);
    EXPECT_EQ(a.class_name, b.class_name);
    EXPECT_EQ(a.automation_id, b.automation_id);
    EXPECT_EQ(a.enabled, b.enabled);
    EXPECT_EQ(a.invoke_available, b.invoke_available);
    EXPECT_EQ(a.value, b.value);
    EXPECT_EQ(a.parent, b.parent);
    EXPECT_EQ(a.children, b.children);
  }
  EXPECT_EQ(one->at(0).value, document_value);
}

TEST_F(SnapshotFixture, HoldsWhatAnsweredAndHowItAnswered) {
  auto snapshot = Take();
  // Keeps two outcomes apart: nullopt when the node is not in the snapshot at all, and the status
  // of its name when it is. So "silent" is found with an error, while "late" is not found.
  auto status_of = [&](const std::string& name) {
    const int32_t at = snapshot->FindFirst(0, TreeScope::Subtree, {.name = name});
    return at == Snapshot::kNone ? std::optional<uia::Status>() : snapshot->at(at).name_status;
  };
  EXPECT_EQ(status_of("last"), uia::kOk);
  EXPECT_EQ(status_of("blink"), uia::kEFail);
  EXPECT_EQ(status_of("silent"), uia::kElementNotAvailable);
  EXPECT_EQ(status_of("a.jpg"), std::nullopt);   // gone
  EXPECT_EQ(status_of("late"), std::nullopt);    // not there yet
  EXPECT_EQ(status_of("hidden"), std::nullopt);  // never found
  const int32_t trash = snapshot->FindFirst(0, TreeScope::Subtree, {.name = "trash"});
  ASSERT_NE(trash, Snapshot::kNone);
  EXPECT_FALSE(snapshot->at(trash).enabled);
  // The fixture made this a button with MakeButton, yet while it is disabled it offers no invoke.
  EXPECT_FALSE(snapshot->at(trash).invoke_available);
  const int32_t next = snapshot->FindFirst(0, TreeScope::Subtree, {.name = "next"});
  ASSERT_NE(next, Snapshot::kNone);
  EXPECT_TRUE(snapshot->at(next).invoke_available);
}

// The snapshot's searches and steps find what the platform's FindFirst, FindAll and control-view
// walker find.
struct SearchCase {
  // Becomes the end of the test's name through the generator below, so it must be unique and made
  // of letters, digits and underscores.
  const char* what;
  uia::Criteria criteria;
  TreeScope scope;
};

class SnapshotSearch : public SnapshotFixture, public ::testing::WithParamInterface<SearchCase> {};

// The snapshot answers with indexes and the platform with elements, so the two are compared by
// runtime id. An empty id stands for nothing found on both sides, which lets the case without a
// match run through the same checks.
TEST_P(SnapshotSearch, FindsWhatThePlatformFinds) {
  const SearchCase& c = GetParam();
  auto snapshot = Take();
  auto condition = uia::uiBuildCondition(ctx, c.criteria);
  ASSERT_NE(condition, nullptr);
  auto first = parent->FindFirst(c.scope, condition);
  auto all = parent->FindAll(c.scope, condition);
  ASSERT_TRUE(first.ok() && all.ok());
  auto id_of = [](const uia::ElementRef& element) {
    return element ? element->GetRuntimeId().value : uia::RuntimeId{};
  };
  const int32_t found = snapshot->FindFirst(0, c.scope, c.criteria);
  EXPECT_EQ(found == Snapshot::kNone ? uia::RuntimeId{} : snapshot->at(found).runtime_id,
            id_of(first.value));
  const std::vector<int32_t> every = snapshot->FindAll(0, c.scope, c.criteria);
  // The lengths must agree before the loop asks the platform's list for an element at each index.
  ASSERT_EQ(static_cast<int32_t>(every.size()), all.value->Length().value);
  for (std::size_t i = 0; i < every.size(); ++i) {
    EXPECT_EQ(snapshot->at(every[i]).runtime_id,
              id_of(all.value->GetElement(static_cast<int32_t>(i)).value));
    // The next element in the control view, as the walker steps from one that answers.
    if (!snapshot->at(every[i]).Answers()) continue;
    auto next = ctx.ControlWalker->GetNextSiblingElement(snapshot->at(every[i]).element);
    const int32_t step = snapshot->NextInControlView(every[i]);
    // A walker step that fails counts as no next element, and the snapshot must then give kNone.
    EXPECT_EQ(step == Snapshot::kNone ? uia::RuntimeId{} : snapshot->at(step).runtime_id,
              next.ok() ? id_of(next.value) : uia::RuntimeId{});
  }
}

// Two cases need a closer look. Rows sought among the children of the window match nothing, as
// they lie deeper, under the panel and its list. A name of one blank sets no condition, so that
// case finds the date row by its class alone.
INSTANTIATE_TEST_SUITE_P(
    Table, SnapshotSearch,
    ::testing::Values(
        SearchCase{"rows", {.class_name = "row"}, TreeScope::Subtree},
        SearchCase{"rows_as_children", {.class_name = "row"}, TreeScope::Children},
        SearchCase{"texts", {.control_type = uia::kText}, TreeScope::Subtree},
        SearchCase{"heading", {.name = "詳細", .control_type = uia::kText}, TreeScope::Subtree},
        SearchCase{"by_id", {.automation_id = "info"}, TreeScope::Subtree},
        SearchCase{"blank_name_ignored", {.name = " ", .class_name = "date"}, TreeScope::Subtree},
        SearchCase{"none", {.name = "nothing"}, TreeScope::Subtree}),
    [](const auto& param_info) { return std::string(param_info.param.what); });

// The button "next" is a child of the toolbar, so a snapshot of this scope doesn't hold it, and
// asking for the subtree in the search can't bring it back.
TEST_F(SnapshotFixture, ChildrenScopeHoldsTheRootAndItsChildrenOnly) {
  auto snapshot = Take(TreeScope::Children);
  EXPECT_EQ(snapshot->nodes.size(), 3u);  // the window, the toolbar, the panel
  EXPECT_EQ(snapshot->FindFirst(0, TreeScope::Subtree, {.name = "next"}), Snapshot::kNone);
}

// A dead row is merely left out of a snapshot, but a dead root makes the whole call fail, with a
// status and no snapshot.
TEST_F(SnapshotFixture, ARootThatDoesNotAnswerGivesNone) {
  parent_node->KillAt(0);
  auto taken = ctx.Automation->TakeSnapshot(parent, TreeScope::Subtree);
  EXPECT_EQ(taken.status, uia::kElementNotAvailable);
  EXPECT_EQ(taken.value, nullptr);
}

TEST_F(SnapshotFixture, ItsElementsCanStillBePressedAndReadAgain) {
  auto snapshot = Take();
  bool pressed = false;
  // Made a button only after the snapshot was taken, so the pattern fetched below has to come from
  // the live node and not from what the snapshot read.
  list->children.back()->MakeButton([&pressed] { pressed = true; });
  const int32_t next = snapshot->FindFirst(0, TreeScope::Subtree, {.name = "next"});
  ASSERT_NE(next, Snapshot::kNone);
  const int32_t last = snapshot->FindFirst(0, TreeScope::Subtree, {.name = "last"});
  ASSERT_NE(last, Snapshot::kNone);
  list->children.back()->name = "renamed";
  EXPECT_EQ(snapshot->at(last).name, "last");  // of its moment
  EXPECT_EQ(snapshot->at(last).element->CurrentName().value, "renamed");
  auto pattern = snapshot->at(last).element->GetCurrentPattern(uia::kInvokePatternId);
  ASSERT_TRUE(pattern.ok() && pattern.value);
  EXPECT_EQ(pattern.value->AsInvokePattern()->Invoke(), uia::kOk);
  EXPECT_TRUE(pressed);
}

// Counts calls through a wrapper around the tree's factory: first a snapshot as a whole, then a
// step and a read on one of its elements, then the conditions that repeated searches create.
TEST_F(SnapshotFixture, CountsAsOneCallAndConditionsAreMadeOnce) {
  uia::AutomationCalls calls;
  uia::CountingAutomationFactory counting(tree.factory(), calls);
  uia::UiaContext counted(counting, clock, clock);
  ASSERT_TRUE(uia::uiInit(counted));
  // Calls made by uiInit are already in the total, so only the difference belongs to the snapshot.
  const int64_t before = calls.total;
  auto root = counted.elmDesktop;
  auto snapshot = counted.Automation->TakeSnapshot(root, TreeScope::Subtree);
  ASSERT_TRUE(snapshot.ok());
  EXPECT_EQ(calls.total - before, 1);
  // The snapshot's elements are counted too, and hand the backend its own element back.
  const int32_t next = snapshot.value->FindFirst(0, TreeScope::Subtree, {.name = "next"});
  ASSERT_NE(next, Snapshot::kNone);
  // The walker is given an element that came out of the snapshot. In the toolbar "trash" follows
  // "next", so finding it shows the step started from the right node.
  auto after = counted.ControlWalker->GetNextSiblingElement(snapshot.value->at(next).element);
  ASSERT_TRUE(after.ok() && after.value);
  EXPECT_EQ(after.value->CurrentName().value, "trash");
  EXPECT_EQ(calls.by_kind["GetNextSiblingElement"], 1);
  // Exactly one, for the read just above: the names the snapshot gathered were not counted as
  // single reads.
  EXPECT_EQ(calls.by_kind["CurrentName"], 1);
  // Three equal searches would create nine conditions if each made its own three; the total of 3
  // shows that the later searches use those of the first.
  for (int i = 0; i < 3; ++i) {
    uia::ElementRef found;
    EXPECT_TRUE(uia::uiFindElement(counted, found, {.name = "last", .class_name = "row"},
                                   TreeScope::Subtree, root, 10ms));
  }
  EXPECT_EQ(calls.by_kind["CreateCondition"], 3);  // name, class name, and the two joined
}

}  // namespace
}  // namespace trel::test
