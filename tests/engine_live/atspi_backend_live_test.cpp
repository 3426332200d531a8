// The AT-SPI backend against a live headless Chromium showing a small test page: Edge's window
// around the real document, searches in tree order by the tool's conditions, Invoke and its
// result in the tree, a removed node, the control view's next sibling, and snapshots of the page
// against what the single calls read.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <memory>

#include "atspi/atspi_automation.h"
#include "common/event_pump.h"
#include "edge/edge_locator.h"
#include "edge/page_ids.h"
#include "engine_processes.h"
#include "linux/linux_clock.h"
#include "uia/element_actions.h"
#include "uia/element_search.h"
#include "uia/snapshot.h"

namespace trel {
namespace {

using namespace std::chrono_literals;
using uia::TreeScope;

class NoEvents final : public EventPump {
 public:
  void DoEvents() override {}
};

class AtspiBackendLive : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string missing = engine::EngineProcesses::MissingPrograms();
    if (!missing.empty()) GTEST_SKIP() << missing;
    engine::EngineSetup setup;
    setup.run_base = std::filesystem::temp_directory_path().string();
    setup.server_command = {"/usr/bin/python3",
                            TRELBICK_TEST_DIR "/../tools/engine/static_server.py",
                            "--root",
                            TRELBICK_TEST_DIR "/engine_live",
                            "--cert",
                            "{CERT}",
                            "--key",
                            "{KEY}"};
    setup.first_address = "https://photos.google.com/photo/item1";
    processes_ = new engine::EngineProcesses(setup);
    std::string error;
    ASSERT_TRUE(processes_->Start(error)) << error;
    factory_ = new atspi::AtspiAutomationFactory(atspi::EdgeFrame{});
  }
  static void TearDownTestSuite() {
    delete factory_;
    factory_ = nullptr;
    delete processes_;
    processes_ = nullptr;
  }

  void SetUp() override {
    ctx_ = std::make_unique<uia::UiaContext>(*factory_, clock_, pump_);
    ASSERT_TRUE(uia::uiInit(*ctx_));
    ASSERT_TRUE(FindDocument(20s)) << "the page never showed on the accessibility bus";
  }

  bool FindDocument(std::chrono::milliseconds limit) {
    uia::ElementListRef windows;
    if (!edge::edFindEdgeWindows(*ctx_, ids_, windows)) return false;
    auto first = windows->GetElement(0);
    if (!first.ok() || !first.value) return false;
    window_ = first.value;
    const auto until = clock_.WaitClock() + limit;
    while (clock_.WaitClock() < until) {
      if (edge::edGetDocument(*ctx_, ids_, window_, document_)) {
        uia::ElementRef viewer;
        if (uia::uiFindElement(*ctx_, viewer, {.class_name = "viewer-class"}, TreeScope::Subtree,
                               document_, 100ms))
          return true;
      }
      clock_.Sleep(100ms);
    }
    return false;
  }

  uia::ElementRef Find(const uia::Criteria& criteria, std::chrono::milliseconds limit = 2s) {
    uia::ElementRef found;
    uia::uiFindElement(*ctx_, found, criteria, TreeScope::Subtree, document_, limit);
    return found;
  }

  static std::string Text(const uia::Result<uia::PropertyValue>& value) {
    const auto* text = std::get_if<std::string>(&value.value);
    return text ? *text : std::string("<none>");
  }

  // The position in `snapshot` of the element with `element`'s runtime id; none for none.
  static int32_t PositionOf(const uia::Snapshot& snapshot, const uia::ElementRef& element) {
    if (!element) return uia::Snapshot::kNone;
    return snapshot.WithRuntimeId(element->GetRuntimeId().value);
  }

  static engine::EngineProcesses* processes_;
  static atspi::AtspiAutomationFactory* factory_;
  linux_platform::LinuxClock clock_;
  NoEvents pump_;
  page::PageIds ids_;
  std::unique_ptr<uia::UiaContext> ctx_;
  uia::ElementRef window_;
  uia::ElementRef document_;
};

engine::EngineProcesses* AtspiBackendLive::processes_ = nullptr;
atspi::AtspiAutomationFactory* AtspiBackendLive::factory_ = nullptr;

TEST_F(AtspiBackendLive, PresentsEdgesWindowAroundTheRealDocument) {
  EXPECT_EQ(window_->CurrentName().value, "写真 - Google フォト - 個人 - Microsoft Edge");
  EXPECT_EQ(Text(window_->GetCurrentPropertyValue(uia::kClassNamePropertyId)),
            "Chrome_WidgetWin_1");
  auto state = window_->GetCurrentPropertyValue(uia::kWindowVisualStatePropertyId);
  EXPECT_EQ(state.value, uia::PropertyValue(uia::kWindowVisualStateNormal));
  EXPECT_EQ(document_->CurrentControlType().value, uia::kDocument);
  EXPECT_EQ(document_->CurrentName().value, "写真 - Google フォト");
  EXPECT_EQ(Text(document_->GetCurrentPropertyValue(uia::kValueValuePropertyId)),
            "https://photos.google.com/photo/item1");
}

TEST_F(AtspiBackendLive, FindsByClassIdNameAndTypeInTreeOrder) {
  auto heading = Find({.name = "詳細", .control_type = uia::kText});
  ASSERT_TRUE(heading);
  EXPECT_EQ(Text(heading->GetCurrentPropertyValue(uia::kClassNamePropertyId)), "heading-class");
  auto menu = Find({.control_type = uia::kMenuBar, .class_name = "menu-class"});
  ASSERT_TRUE(menu);
  auto next = Find({.name = "次の写真を表示", .control_type = uia::kButton});
  ASSERT_TRUE(next);
  EXPECT_EQ(Text(next->GetCurrentPropertyValue(uia::kAutomationIdPropertyId)), "next");
  EXPECT_EQ(next->GetCurrentPropertyValue(uia::kIsInvokePatternAvailablePropertyId).value,
            uia::PropertyValue(true));
  EXPECT_EQ(menu->GetCurrentPropertyValue(uia::kIsInvokePatternAvailablePropertyId).value,
            uia::PropertyValue(false));
  // Rows in the order of the page.
  uia::ElementListRef rows;
  ASSERT_TRUE(uia::uiFindElements(*ctx_, rows,
                                  {.control_type = uia::kGroup, .class_name = "row-class"},
                                  TreeScope::Descendants, document_, 2s));
  ASSERT_GE(rows->Length().value, 1);
  EXPECT_EQ(rows->GetElement(0).value->CurrentName().value.rfind("行 ", 0), 0u);
  // Nothing found is a normal answer.
  auto none = document_->FindFirst(
      TreeScope::Subtree,
      ctx_->Automation->CreatePropertyCondition(uia::kClassNamePropertyId, "no-such-class").value);
  EXPECT_TRUE(none.ok());
  EXPECT_FALSE(none.value);
}

TEST_F(AtspiBackendLive, ReadsEnabledFromTheStates) {
  auto off = Find({.name = "押せない", .control_type = uia::kButton});
  ASSERT_TRUE(off);
  auto enabled = off->CurrentIsEnabled();
  EXPECT_TRUE(enabled.ok());
  EXPECT_FALSE(enabled.value);
  EXPECT_TRUE(
      Find({.name = "ゴミ箱に移動", .control_type = uia::kButton})->CurrentIsEnabled().value);
}

TEST_F(AtspiBackendLive, ControlViewNextSiblingOfTheHeadingIsTheList) {
  auto heading = Find({.name = "詳細", .control_type = uia::kText});
  ASSERT_TRUE(heading);
  auto next = ctx_->ControlWalker->GetNextSiblingElement(heading);
  ASSERT_TRUE(next.ok());
  ASSERT_TRUE(next.value);
  EXPECT_EQ(Text(next.value->GetCurrentPropertyValue(uia::kClassNamePropertyId)), "list-class");
  auto after = ctx_->ControlWalker->GetNextSiblingElement(next.value);
  EXPECT_TRUE(after.ok());
  EXPECT_FALSE(after.value);
}

// A snapshot against the single calls on the same page, from several roots and scopes: the same
// elements in the same shape with the same properties; its searches find what FindAll finds, and
// it steps through the control view as the walker does.
TEST_F(AtspiBackendLive, SnapshotReadsWhatTheSingleCallsRead) {
  struct Case {
    const char* label;
    uia::ElementRef root;
    TreeScope scope;
  };
  const uia::ElementRef panel = Find({.control_type = uia::kGroup, .automation_id = "panel"});
  ASSERT_TRUE(panel);
  const Case cases[] = {
      {"document, subtree", document_, TreeScope::Subtree},
      {"document, children", document_, TreeScope::Children},
      {"panel, subtree", panel, TreeScope::Subtree},
      {"Edge's window, subtree", window_, TreeScope::Subtree},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto taken = ctx_->Automation->TakeSnapshot(c.root, c.scope);
    ASSERT_TRUE(taken.ok());
    ASSERT_TRUE(taken.value);
    const uia::Snapshot& snapshot = *taken.value;
    auto by_calls = uia::SnapshotByCalls(*ctx_->Automation, c.root, c.scope);
    ASSERT_TRUE(by_calls.ok());
    const uia::Snapshot& expected = *by_calls.value;

    ASSERT_EQ(snapshot.nodes.size(), expected.nodes.size());
    ASSERT_GT(snapshot.nodes.size(), 1u);
    for (std::size_t i = 0; i < expected.nodes.size(); ++i) {
      const uia::SnapshotNode& got = snapshot.nodes[i];
      const uia::SnapshotNode& want = expected.nodes[i];
      SCOPED_TRACE(testing::Message() << "node " << i << " " << want.name);
      EXPECT_EQ(got.name_status, want.name_status);
      EXPECT_EQ(got.name, want.name);
      EXPECT_EQ(got.properties_read, want.properties_read);
      EXPECT_EQ(got.control_type, want.control_type);
      EXPECT_EQ(got.runtime_id, want.runtime_id);
      EXPECT_EQ(got.automation_id, want.automation_id);
      EXPECT_EQ(got.class_name, want.class_name);
      EXPECT_EQ(got.enabled, want.enabled);
      EXPECT_EQ(got.invoke_available, want.invoke_available);
      EXPECT_EQ(got.value, want.value);
      EXPECT_EQ(got.parent, want.parent);
      EXPECT_EQ(got.children, want.children);
      ASSERT_TRUE(got.element);
      EXPECT_EQ(got.element->GetRuntimeId().value, want.runtime_id);
    }

    // The control view as the walker steps through it, from every element but the root (whose
    // siblings lie outside the snapshot).
    int skipped = 0;
    for (int32_t i = 1; i < static_cast<int32_t>(snapshot.nodes.size()); ++i) {
      auto next = ctx_->ControlWalker->GetNextSiblingElement(snapshot.at(i).element);
      ASSERT_TRUE(next.ok());
      SCOPED_TRACE(testing::Message() << "after node " << i << " " << snapshot.at(i).name);
      EXPECT_EQ(snapshot.NextInControlView(i), PositionOf(snapshot, next.value));
      if (!snapshot.at(i).in_control_view) ++skipped;
    }
    // The text inside the buttons and the heading is out of the control view.
    if (c.scope == TreeScope::Subtree) {
      EXPECT_GT(skipped, 0);
    }

    // Searches in the snapshot find what FindAll finds, in the same order.
    const uia::Criteria searches[] = {
        {.control_type = uia::kButton},
        {.control_type = uia::kGroup, .class_name = "row-class"},
        {.name = "詳細", .control_type = uia::kText},
        {.automation_id = "next"},
        {.control_type = uia::kText},
        {.control_type = uia::kDocument},
        {.class_name = "no-such-class"},
    };
    for (const uia::Criteria& criteria : searches) {
      SCOPED_TRACE(testing::Message()
                   << "search " << criteria.name << "/" << criteria.control_type << "/"
                   << criteria.automation_id << "/" << criteria.class_name);
      auto found = c.root->FindAll(c.scope, uia::uiBuildCondition(*ctx_, criteria));
      ASSERT_TRUE(found.ok());
      std::vector<int32_t> want;
      for (int32_t k = 0; k < found.value->Length().value; ++k)
        want.push_back(PositionOf(snapshot, found.value->GetElement(k).value));
      EXPECT_EQ(snapshot.FindAll(0, c.scope, criteria), want);
    }
  }
}

// Runs last in the file (gtest keeps the order): it changes the page.
TEST_F(AtspiBackendLive, ZInvokeRemovedNodeAndNewNodes) {
  auto old_list = Find({.control_type = uia::kGroup, .class_name = "list-class"});
  ASSERT_TRUE(old_list);
  const auto old_id = old_list->GetRuntimeId();
  ASSERT_TRUE(old_id.ok());
  // A removed row stops answering: its reads fail as a gone element's do.
  auto row2 = Find({.control_type = uia::kGroup, .automation_id = "row2"});
  ASSERT_TRUE(row2);
  ASSERT_TRUE(uia::uiPress(*ctx_, Find({.name = "行を消す", .control_type = uia::kButton})));
  uia::Status status = uia::kOk;
  const auto until = clock_.WaitClock() + 3s;
  while (clock_.WaitClock() < until && uia::Succeeded(status = row2->CurrentName().status))
    clock_.Sleep(10ms);
  EXPECT_EQ(status, uia::kElementNotAvailable);
  EXPECT_EQ(row2->GetRuntimeId().status, uia::kElementNotAvailable);
  // The next button replaces the list, moves the address and changes the title.
  ASSERT_TRUE(uia::uiPress(*ctx_, Find({.name = "次の写真を表示", .control_type = uia::kButton})));
  uia::ElementRef new_list;
  const auto until2 = clock_.WaitClock() + 3s;
  while (clock_.WaitClock() < until2) {
    new_list = Find({.control_type = uia::kGroup, .automation_id = "list2"}, 10ms);
    if (new_list) break;
    clock_.Sleep(10ms);
  }
  ASSERT_TRUE(new_list);
  EXPECT_FALSE(uia::SameRuntimeId(new_list->GetRuntimeId().value, old_id.value));
  EXPECT_EQ(Text(document_->GetCurrentPropertyValue(uia::kValueValuePropertyId)),
            "https://photos.google.com/photo/item2");
  EXPECT_EQ(window_->CurrentName().value, "動画 - Google フォト - 個人 - Microsoft Edge");
  // A dialog is a Window in the page.
  ASSERT_TRUE(uia::uiPress(*ctx_, Find({.name = "ゴミ箱に移動", .control_type = uia::kButton})));
  EXPECT_TRUE(Find({.control_type = uia::kWindow, .class_name = "dialog-class"}, 3s));
}

// Runs after the test above: it changes the page again. An element of a snapshot stays the live
// element: pressed, it acts, and it still reads as itself.
TEST_F(AtspiBackendLive, ZzPressesAnElementFromASnapshot) {
  const std::string address = Text(document_->GetCurrentPropertyValue(uia::kValueValuePropertyId));
  const std::string prefix = "https://photos.google.com/photo/item";
  ASSERT_EQ(address.rfind(prefix, 0), 0u) << address;
  const int shown = std::stoi(address.substr(prefix.size()));
  auto taken = ctx_->Automation->TakeSnapshot(document_, TreeScope::Subtree);
  ASSERT_TRUE(taken.ok());
  const uia::Snapshot& snapshot = *taken.value;
  const int32_t at = snapshot.FindFirst(0, TreeScope::Subtree,
                                        {.name = "次の写真を表示", .control_type = uia::kButton});
  ASSERT_NE(at, uia::Snapshot::kNone);
  ASSERT_TRUE(snapshot.at(at).invoke_available);
  const uia::ElementRef next = snapshot.at(at).element;
  ASSERT_TRUE(uia::uiPress(*ctx_, next));
  const std::string list = "list" + std::to_string(shown + 1);
  EXPECT_TRUE(Find({.control_type = uia::kGroup, .automation_id = list}, 3s)) << list;
  EXPECT_EQ(Text(document_->GetCurrentPropertyValue(uia::kValueValuePropertyId)),
            prefix + std::to_string(shown + 1));
  EXPECT_EQ(next->CurrentName().value, "次の写真を表示");
}

}  // namespace
}  // namespace trel
