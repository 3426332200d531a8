// A look at the page through the COM backend's cache request, against the tests' own automation
// server, is the simulator's look at the same page: the same elements in the same order and
// places, each with what it answered at that moment; one call to the page for the whole look;
// elements that can still be pressed and read.
#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
#include <ole2.h>
#include <uiautomationclient.h>
// clang-format on

#include <algorithm>
#include <memory>
#include <string>

#include "server_page.h"
#include "sim/sim_clock.h"
#include "sim/sim_edge.h"
#include "sim/sim_tree.h"
#include "sim_command/scenario.h"
#include "uia/snapshot.h"
#include "win32/com_automation.h"

namespace trel::test {
namespace {

using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
using ServerCount = long(WINAPI*)();

// The same page twice: served by the server in this process over COM, and simulated here. Both
// live as long as the process, as the server's does, so that the tests move them on together.
struct Pages {
  uia::AutomationRef com;
  ServerCount page_calls = nullptr;
  ServerCount live_objects = nullptr;
  sim::SimClock clock;
  sim::SimTree tree{clock};
  std::unique_ptr<sim::SimEdge> edge;
  uia::AutomationRef sim;
  std::string error;
};

Pages& ThePages() {
  static Pages* pages = [] {
    auto* p = new Pages;
    UseServerPage();
    HMODULE module = LoadLibraryW(L"uia_server.dll");
    if (module == nullptr) {
      p->error = "uia_server.dll is not beside the test program";
      return p;
    }
    auto get = reinterpret_cast<GetClassObject>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
    p->page_calls = reinterpret_cast<ServerCount>(
        reinterpret_cast<void*>(GetProcAddress(module, "UiaServerPageCalls")));
    p->live_objects = reinterpret_cast<ServerCount>(
        reinterpret_cast<void*>(GetProcAddress(module, "UiaServerLiveObjects")));
    IClassFactory* factory = nullptr;
    IUIAutomation* automation = nullptr;
    if (get == nullptr || p->page_calls == nullptr || p->live_objects == nullptr ||
        FAILED(get(CLSID_CUIAutomation8, IID_IClassFactory, reinterpret_cast<void**>(&factory))) ||
        FAILED(factory->CreateInstance(nullptr, IID_IUIAutomation,
                                       reinterpret_cast<void**>(&automation)))) {
      if (factory) factory->Release();
      p->error = "the server made no automation object";
      return p;
    }
    factory->Release();
    p->com = win32::WrapAutomation(automation);
    automation->Release();
    auto scenario = simcmd::ReadScenario(kServerPage, p->error);
    if (!scenario) return p;
    p->edge = std::make_unique<sim::SimEdge>(p->tree, scenario->browser, scenario->items);
    p->sim = p->tree.factory().Create().value;
    return p;
  }();
  return *pages;
}

struct Look {
  uia::SnapshotRef com;
  uia::SnapshotRef sim;
  uia::Status status = uia::kOk;  // the same through both
};

class ComSnapshot : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pages.com && pages.sim) << pages.error; }

  // The whole page from the desktop down, through both.
  Look Desktop() {
    auto com = pages.com->ElementFromDesktopHandle();
    auto sim = pages.sim->ElementFromDesktopHandle();
    EXPECT_TRUE(com.ok() && sim.ok());
    return Take(com.value, sim.value, uia::TreeScope::Subtree);
  }
  // A look through both, the COM one counted in calls to the page.
  Look Take(const uia::ElementRef& com_root, const uia::ElementRef& sim_root,
            uia::TreeScope scope) {
    const long before = pages.page_calls();
    auto com = pages.com->TakeSnapshot(com_root, scope);
    calls = pages.page_calls() - before;
    auto sim = pages.sim->TakeSnapshot(sim_root, scope);
    EXPECT_EQ(com.status, sim.status);
    EXPECT_EQ(com.value == nullptr, sim.value == nullptr);
    return {com.value, sim.value, sim.status};
  }

  Pages& pages = ThePages();
  // The calls to the page that the last COM look made.
  long calls = 0;
};

// The two looks hold the same elements in the same places with the same answers. Runtime ids
// differ by the count of page nodes each process had made before (the same for every node); the
// live element behind each cached one answers the cached id.
void ExpectSameLook(const uia::Snapshot& com, const uia::Snapshot& sim) {
  ASSERT_FALSE(sim.empty());
  ASSERT_EQ(com.nodes.size(), sim.nodes.size());
  ASSERT_EQ(com.at(0).runtime_id.size(), 2u);
  ASSERT_EQ(sim.at(0).runtime_id.size(), 2u);
  const int32_t offset = com.at(0).runtime_id[1] - sim.at(0).runtime_id[1];
  for (std::size_t i = 0; i < sim.nodes.size(); ++i) {
    const uia::SnapshotNode& c = com.nodes[i];
    const uia::SnapshotNode& s = sim.nodes[i];
    SCOPED_TRACE("element " + std::to_string(i) + " \"" + s.name + "\"");
    EXPECT_EQ(c.name_status, s.name_status);
    // The name of an element whose Name read failed is the simulator's own knowledge: a
    // platform's look has none.
    if (s.NameRead()) {
      EXPECT_EQ(c.name, s.name);
    }
    EXPECT_EQ(c.properties_read, s.properties_read);
    EXPECT_EQ(c.control_type, s.control_type);
    EXPECT_EQ(c.automation_id, s.automation_id);
    EXPECT_EQ(c.class_name, s.class_name);
    EXPECT_EQ(c.enabled, s.enabled);
    EXPECT_EQ(c.invoke_available, s.invoke_available);
    // The look fetched the Invoke pattern of every element that offered it.
    EXPECT_EQ(c.invoke != nullptr, s.invoke != nullptr);
    EXPECT_EQ(c.value, s.value);
    EXPECT_EQ(c.in_control_view, s.in_control_view);
    EXPECT_EQ(c.parent, s.parent);
    EXPECT_EQ(c.children, s.children);
    ASSERT_EQ(c.runtime_id.size(), s.runtime_id.size());
    if (s.runtime_id.empty()) continue;
    EXPECT_EQ(c.runtime_id[0], s.runtime_id[0]);
    EXPECT_EQ(c.runtime_id[1] - offset, s.runtime_id[1]);
    ASSERT_TRUE(c.element);
    EXPECT_EQ(c.element->GetRuntimeId().value, c.runtime_id);
  }
}

int Depth(const uia::Snapshot& snapshot, int32_t position) {
  int depth = 0;
  for (; snapshot.at(position).parent != uia::Snapshot::kNone; ++depth)
    position = snapshot.at(position).parent;
  return depth;
}

struct LookCase {
  const char* what;
  uia::Criteria root;
  uia::TreeScope scope;
};

TEST_F(ComSnapshot, LooksAtTheSamePageAsTheSimulatorInOneCall) {
  const Look page = Desktop();
  ASSERT_TRUE(page.com && page.sim);
  EXPECT_EQ(calls, 1);
  ExpectSameLook(*page.com, *page.sim);
  const LookCase cases[] = {
      {"Edge's window, its children",
       {.class_name = "Chrome_WidgetWin_1"},
       uia::TreeScope::Children},
      {"the page's document, all of it", {.automation_id = "RootWebArea"}, uia::TreeScope::Subtree},
      {"the trash button, alone",
       {.name = "ゴミ箱に移動", .control_type = uia::kButton},
       uia::TreeScope::Children},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t root = page.sim->FindFirst(0, uia::TreeScope::Subtree, c.root);
    ASSERT_NE(root, uia::Snapshot::kNone);
    EXPECT_EQ(page.com->FindFirst(0, uia::TreeScope::Subtree, c.root), root);
    const Look look = Take(page.com->at(root).element, page.sim->at(root).element, c.scope);
    ASSERT_TRUE(look.com && look.sim);
    EXPECT_EQ(calls, 1);
    ExpectSameLook(*look.com, *look.sim);
    int deepest = 0;
    for (std::size_t i = 0; i < look.com->nodes.size(); ++i)
      deepest = std::max(deepest, Depth(*look.com, static_cast<int32_t>(i)));
    if (c.scope == uia::TreeScope::Children) {
      EXPECT_LE(deepest, 1);
    } else {
      EXPECT_GE(deepest, 2);
    }
  }
  // The look steps on to the next sibling as the control-view walker does.
  auto walker = pages.com->ControlViewWalker();
  ASSERT_TRUE(walker.ok() && walker.value);
  for (std::size_t i = 1; i < page.com->nodes.size(); ++i) {
    const uia::SnapshotNode& node = page.com->nodes[i];
    SCOPED_TRACE("after element " + std::to_string(i) + " \"" + node.name + "\"");
    auto next = walker.value->GetNextSiblingElement(node.element);
    ASSERT_TRUE(next.ok());
    const int32_t stepped = page.com->NextInControlView(static_cast<int32_t>(i));
    if (!next.value) {
      EXPECT_EQ(stepped, uia::Snapshot::kNone);
    } else {
      EXPECT_EQ(stepped, page.com->WithRuntimeId(next.value->GetRuntimeId().value));
    }
  }
  // What the page's elements answer: the document its address, the trash button held disabled.
  const int32_t document =
      page.com->FindFirst(0, uia::TreeScope::Subtree, {.automation_id = "RootWebArea"});
  EXPECT_TRUE(page.com->at(document).value.has_value());
  const int32_t trash = page.com->FindFirst(0, uia::TreeScope::Subtree,
                                            {.name = "ゴミ箱に移動", .control_type = uia::kButton});
  EXPECT_FALSE(page.com->at(trash).enabled);
}

// Every element of a look holds an object of the server's, and every one comes back with the look.
TEST_F(ComSnapshot, EveryObjectOfALookComesBack) {
  { const Look warm = Desktop(); }  // the cache request is made on the first look and kept
  const long before = pages.live_objects();
  {
    const Look look = Desktop();
    ASSERT_TRUE(look.com);
    EXPECT_GE(pages.live_objects() - before, static_cast<long>(look.com->nodes.size()));
  }
  EXPECT_EQ(pages.live_objects(), before);
}

// Pressed through the look's own pattern, the viewer moves on in both; the panel left behind stays
// findable while its list fails every Name read; the next item's panel, gone at the next press,
// does not answer as the root of a look.
TEST_F(ComSnapshot, PressedThroughTheLookAndLookedAtAgain) {
  const uia::Criteria next{.name = "次の写真を表示", .control_type = uia::kButton};
  auto press = [&](const Look& look) {
    for (const uia::SnapshotRef& snapshot : {look.com, look.sim}) {
      const int32_t button = snapshot->FindFirst(0, uia::TreeScope::Subtree, next);
      ASSERT_NE(button, uia::Snapshot::kNone);
      ASSERT_TRUE(snapshot->at(button).invoke_available);
      // The pattern came with the look: the press is the one call to the page.
      const uia::InvokePatternRef& invoke = snapshot->at(button).invoke;
      ASSERT_TRUE(invoke);
      const long before = pages.page_calls();
      EXPECT_EQ(invoke->Invoke(), uia::kOk);
      if (snapshot == look.com) {
        EXPECT_EQ(pages.page_calls() - before, 1);
      }
    }
  };
  const Look first = Desktop();
  ASSERT_TRUE(first.com && first.sim);
  press(first);
  const Look second = Desktop();
  ASSERT_TRUE(second.com && second.sim);
  ExpectSameLook(*second.com, *second.sim);
  int blinking = 0;
  for (const uia::SnapshotNode& node : second.sim->nodes)
    blinking += node.name_status == uia::kEFail ? 1 : 0;
  EXPECT_EQ(blinking, 1) << "the list of the panel left behind";
  press(second);
  const Look third = Desktop();
  ASSERT_TRUE(third.com && third.sim);
  ExpectSameLook(*third.com, *third.sim);
  // Every element of the second look that the third does not hold: as the root of a look, the
  // same answer through both; those the page has let go of do not answer.
  int silent = 0;
  for (std::size_t i = 0; i < second.com->nodes.size(); ++i) {
    const uia::SnapshotNode& node = second.com->nodes[i];
    if (node.runtime_id.empty() ||
        third.com->WithRuntimeId(node.runtime_id) != uia::Snapshot::kNone)
      continue;
    SCOPED_TRACE("gone: " + node.name);
    const Look look = Take(node.element, second.sim->nodes[i].element, uia::TreeScope::Subtree);
    if (look.status == uia::kElementNotAvailable) ++silent;
  }
  EXPECT_GT(silent, 0);
}

}  // namespace
}  // namespace trel::test
