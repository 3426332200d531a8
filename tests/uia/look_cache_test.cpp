/*
 * Checks when a look at the page may be handed out again and when it has to be taken anew. The
 * tests look at a small simulated page, change something or let simulated time pass, and look
 * again. The judge is tree.snapshot_calls: it stays put when the cache gives a kept look and goes
 * up by one when the platform is asked, even if that look fails. The last test uses the context's
 * own cache, since uiPress is handed the context and knows nothing of the fixture's.
 */
#include "uia/look_cache.h"

#include <functional>

#include "uia/element_actions.h"
#include "uia/uia_fixture.h"

namespace trel::test {
namespace {

using namespace std::chrono_literals;

using uia::TreeScope;

// A viewer with a heading and a list of rows, looked at through the cache.
class LookCacheFixture : public UiaFixture {
 protected:
  // None of these nodes is given a value: a look that holds one is not kept, and the tests of kept
  // looks would then fail.
  LookCacheFixture() {
    heading = parent_node->Add(uia::kText, "詳細");
    list = parent_node->Add(uia::kGroup, "", "list");
    row = list->Add(uia::kButton, "撮影日: 2024年5月1日", "date");
    row->MakeButton();
  }

  uia::SnapshotRef Look(TreeScope scope = TreeScope::Subtree) { return Look(parent, scope); }
  // A failed look is reported as a test failure here, so tests that expect one call cache.Look
  // themselves and check the status.
  uia::SnapshotRef Look(const uia::ElementRef& root, TreeScope scope = TreeScope::Subtree) {
    auto looked = cache.Look(*ctx.Automation, clock, root, scope);
    EXPECT_TRUE(looked.ok());
    return looked.value;
  }

  uia::LookCache cache;
  sim::SimNodeRef heading;
  sim::SimNodeRef list;
  sim::SimNodeRef row;
};

// Equal references, not just equal contents, show that the same look came back. Of three looks one
// was taken, so two were kept ones.
TEST_F(LookCacheFixture, AnUnchangedViewerIsLookedAtOnce) {
  const auto first = Look();
  clock.Sleep(10ms);
  const auto second = Look();
  clock.Sleep(10ms);
  const auto third = Look();
  EXPECT_EQ(tree.snapshot_calls, 1);
  EXPECT_EQ(second, first);
  EXPECT_EQ(third, first);
  EXPECT_EQ(cache.kept_looks(), 2);
}

// Whatever a look reads that changes, the next look is taken anew and shows it.
struct Page {
  // Hands the fixture's tree and nodes to the change functions, which sit in a static table and
  // can't reach the fixture's members.
  sim::SimTree& tree;
  sim::SimNodeRef heading;
  sim::SimNodeRef list;
  sim::SimNodeRef row;
};

// A change is applied right after the first look. Those with a time use 5'000 us, which falls
// between that look and the next one 10 ms later.
struct ChangeCase {
  const char* name;
  std::function<void(Page&)> change;
  std::function<bool(const uia::Snapshot&)> shows;
};

// The parameter is an index into the table in Case.
class LookCacheChange : public LookCacheFixture, public ::testing::WithParamInterface<int> {};

// The table is built on the first call and lives on, so the reference stays valid. The index is
// not checked and must be within the table.
const ChangeCase& Case(int i) {
  static const ChangeCase kCases[] = {
      {"a row is born", [](Page& f) { f.list->Add(uia::kGroup, "a.jpg", "row")->born_at = 5'000; },
       [](const uia::Snapshot& s) {
         return s.FindFirst(0, TreeScope::Subtree, {.name = "a.jpg"}) != uia::Snapshot::kNone;
       }},
      {"a row dies", [](Page& f) { f.row->KillAt(5'000); },
       [](const uia::Snapshot& s) {
         // A dead row may be missing from the look or be there without answering; both count as
         // shown. The test for kNone comes first because at needs a real index.
         const int32_t at = s.FindFirst(0, TreeScope::Subtree, {.class_name = "date"});
         return at == uia::Snapshot::kNone || !s.at(at).Answers();
       }},
      {"a row goes", [](Page& f) { f.row->Detach(5'000); },
       [](const uia::Snapshot& s) {
         return s.FindFirst(0, TreeScope::Subtree, {.class_name = "date"}) == uia::Snapshot::kNone;
       }},
      {"the heading's name blinks",
       [](Page& f) {
         // The blink lasts from 5 ms to 1 s, so the second look at 10 ms falls inside it.
         f.heading->blinks_from = 5'000;
         f.heading->blinks_until = 1'000'000;
       },
       [](const uia::Snapshot& s) {
         // A search by name still finds a node whose name blinks; it is the read of the name that
         // fails.
         return !s.at(s.FindFirst(0, TreeScope::Subtree, {.name = "詳細"})).NameRead();
       }},
      {"the button is disabled", [](Page& f) { f.row->EnableFrom(5'000, false, 0); },
       [](const uia::Snapshot& s) {
         return !s.at(s.FindFirst(0, TreeScope::Subtree, {.class_name = "date"})).enabled;
       }},
      {"the list is hidden", [](Page& f) { f.list->hidden_from = 5'000; },
       [](const uia::Snapshot& s) {
         return s.FindFirst(0, TreeScope::Subtree, {.class_name = "list"}) == uia::Snapshot::kNone;
       }},
      {"a search of the tree is due to fail", [](Page& f) { f.tree.FailFinds(1, uia::kEFail); },
       [](const uia::Snapshot&) { return true; }},
  };
  return kCases[i];
}

TEST_P(LookCacheChange, IsSeenInTheNextLook) {
  const ChangeCase& c = Case(GetParam());
  SCOPED_TRACE(c.name);
  ASSERT_TRUE(Look());
  Page page{tree, heading, list, row};
  c.change(page);
  clock.Sleep(10ms);
  // Asks the cache directly, because the case with the failing search gives a status that Look
  // would report as an error.
  auto looked = cache.Look(*ctx.Automation, clock, parent, TreeScope::Subtree);
  EXPECT_EQ(tree.snapshot_calls, 2);
  EXPECT_EQ(cache.kept_looks(), 0);
  if (looked.ok()) {
    ASSERT_TRUE(looked.value);
    EXPECT_TRUE(c.shows(*looked.value));
  } else {
    EXPECT_EQ(looked.status, uia::kEFail);  // the failure the page was due to give
  }
}

// Range leaves out its end, so this runs the indexes 0 to 6, the seven entries of the table. A new
// entry is run only if the end goes up with it.
INSTANTIATE_TEST_SUITE_P(Changes, LookCacheChange, ::testing::Range(0, 7));

// The new window is added to the parent of parent_node, beside the root of the look, so nothing
// the look covers has changed.
TEST_F(LookCacheFixture, AChangeOutsideTheRootKeepsTheLook) {
  ASSERT_TRUE(Look());
  parent_node->parent.lock()->Add(uia::kWindow, "another window");
  clock.Sleep(10ms);
  ASSERT_TRUE(Look());
  EXPECT_EQ(tree.snapshot_calls, 1);
}

// A look is taken anew however quiet the page: when it is older than the cache keeps one, of
// another root or scope, holds a Value, or when the platform tells of no changes.
TEST_F(LookCacheFixture, AnOldLookIsTakenAnew) {
  ASSERT_TRUE(Look());
  // A look exactly as old as the limit is still handed out. One more millisecond makes it too old,
  // which also shows that handing it out did not renew its age.
  clock.Sleep(uia::LookCache::kKeptUpTo);
  ASSERT_TRUE(Look());
  EXPECT_EQ(tree.snapshot_calls, 1);
  clock.Sleep(1ms);
  ASSERT_TRUE(Look());
  EXPECT_EQ(tree.snapshot_calls, 2);
}

// The window's subtree is the first look, the list's subtree the second and the list's children
// the third. Repeating the third with the same root and scope adds none.
TEST_F(LookCacheFixture, AnotherRootOrScopeIsLookedAtAnew) {
  const uia::ElementRef list_element = tree.Wrap(list);
  ASSERT_TRUE(Look());
  ASSERT_TRUE(Look(list_element));
  EXPECT_EQ(tree.snapshot_calls, 2);
  ASSERT_TRUE(Look(list_element, TreeScope::Children));
  EXPECT_EQ(tree.snapshot_calls, 3);
  ASSERT_TRUE(Look(list_element, TreeScope::Children));
  EXPECT_EQ(tree.snapshot_calls, 3);
}

// Nothing changes and no time is slept between the two looks; the value alone makes the second one
// new.
TEST_F(LookCacheFixture, ALookHoldingAValueIsTakenAnew) {
  parent_node->value = [] { return std::optional<std::string>("https://photos.google.com/"); };
  ASSERT_TRUE(Look());
  ASSERT_TRUE(Look());
  EXPECT_EQ(tree.snapshot_calls, 2);
}

TEST_F(LookCacheFixture, APlatformThatTellsOfNoChangesHasEveryLookTaken) {
  tree.tells_changes = false;
  ASSERT_TRUE(Look());
  ASSERT_TRUE(Look());
  EXPECT_EQ(tree.snapshot_calls, 2);
}

// Three looks reach the platform: the good one, the failed one and the one after it. Neither the
// failure nor the good look from before it is served in the end.
TEST_F(LookCacheFixture, AFailedLookIsNotHandedOutAgain) {
  ASSERT_TRUE(Look());
  clock.Sleep(300ms);
  tree.FailFinds(1, uia::kEFail);
  auto failed = cache.Look(*ctx.Automation, clock, parent, TreeScope::Subtree);
  EXPECT_EQ(failed.status, uia::kEFail);
  ASSERT_TRUE(Look());
  EXPECT_EQ(tree.snapshot_calls, 3);
}

}  // namespace
}  // namespace trel::test

namespace trel::test {
namespace {

// A press of the tool's own changes the page, and a platform may tell of that late: the look kept
// from before it is not handed out after it, whatever the page has told.
TEST_F(LookCacheFixture, ALookKeptFromBeforeAPressIsTakenAnew) {
  // News of a change comes a second late and the test sleeps nowhere, so the tree's own word can't
  // be what makes the cache drop its look after the press.
  tree.changes_told_late_us = 1'000'000;
  ASSERT_TRUE(ctx.Looks.Look(*ctx.Automation, clock, parent, TreeScope::Subtree).value);
  ASSERT_TRUE(ctx.Looks.Look(*ctx.Automation, clock, parent, TreeScope::Subtree).value);
  EXPECT_EQ(tree.snapshot_calls, 1);
  EXPECT_TRUE(ctx.Looks.last_was_kept());
  ASSERT_TRUE(uia::uiPress(ctx, tree.Wrap(row)));
  ASSERT_TRUE(ctx.Looks.Look(*ctx.Automation, clock, parent, TreeScope::Subtree).value);
  EXPECT_EQ(tree.snapshot_calls, 2);
  EXPECT_FALSE(ctx.Looks.last_was_kept());
}

}  // namespace
}  // namespace trel::test
