#include "edge/edge_locator.h"

#include "sim/sim_edge.h"
#include "uia/uia_fixture.h"

namespace trel::test {
namespace {

class EdgeLocator : public UiaFixture {
 protected:
  EdgeLocator() { parent_node->Detach(0); }
  const page::PageIds ids;
  // A window with Edge's structure down to the split view; returns the split view.
  sim::SimNodeRef EdgeWindow(const std::string& name, sim::SimNodeRef* window_out = nullptr) {
    auto w = tree.desktop()->Add(uia::kWindow, name, "Chrome_WidgetWin_1");
    if (window_out) *window_out = w;
    auto frame = w->Add(uia::kPane, "", "BrowserRootView")
                     ->Add(uia::kPane, "", "NonClientView")
                     ->Add(uia::kPane, "", "BrowserFrameViewWin");
    return frame->Add(uia::kPane, "", "BrowserView")
        ->Add(uia::kPane, "", "SidebarContentsSplitView");
  }
};

TEST_F(EdgeLocator, NoEdgeWindowGivesAnEmptyList) {
  tree.desktop()->Add(uia::kWindow, "メモ帳", "Notepad");
  uia::ElementListRef list;
  ASSERT_TRUE(edge::edFindEdgeWindows(ctx, ids, list));
  EXPECT_EQ(list->Length().value, 0);
  uia::ElementRef first;
  EXPECT_FALSE(edge::edFirstEdgeWindow(ctx, ids, first, list));
}

TEST_F(EdgeLocator, ClosedFirstWindowMakesTheListAgain) {
  sim::SimNodeRef w1;
  sim::SimNodeRef w2;
  EdgeWindow("one", &w1);
  EdgeWindow("two", &w2);
  uia::ElementListRef list;
  ASSERT_TRUE(edge::edFindEdgeWindows(ctx, ids, list));
  EXPECT_EQ(list->Length().value, 2);
  w1->Detach(clock.NowUs());
  uia::ElementRef first;
  ASSERT_TRUE(edge::edFirstEdgeWindow(ctx, ids, first, list));
  EXPECT_EQ(first->CurrentName().value, "two");
  EXPECT_EQ(list->Length().value, 1);
}

TEST_F(EdgeLocator, DocumentAtAnyDepthButOnlyTheRootWebArea) {
  sim::SimNodeRef w;
  auto split = EdgeWindow("photos", &w);
  auto deep = split->Add(uia::kPane, "", "a")->Add(uia::kPane, "", "b");
  deep->Add(uia::kDocument, "wrong id", "", "RootWebArea2");
  deep->Add(uia::kPane, "wrong type", "", "RootWebArea");
  deep->Add(uia::kDocument, "page", "", "RootWebArea");
  uia::ElementRef document;
  ASSERT_TRUE(edge::edGetDocument(ctx, ids, tree.Wrap(w), document));
  EXPECT_EQ(document->CurrentName().value, "page");
}

TEST_F(EdgeLocator, MissingStepsFailTheLookup) {
  auto bare = tree.desktop()->Add(uia::kWindow, "bare", "Chrome_WidgetWin_1");
  uia::ElementRef out;
  EXPECT_FALSE(edge::edGetBrowserView(ctx, ids, tree.Wrap(bare), out));
  EXPECT_FALSE(edge::edGetDocument(ctx, ids, tree.Wrap(bare), out));

  // A BrowserView that is not a direct child of BrowserFrameViewWin is not found.
  auto w = tree.desktop()->Add(uia::kWindow, "odd", "Chrome_WidgetWin_1");
  w->Add(uia::kPane, "", "BrowserRootView")
      ->Add(uia::kPane, "", "NonClientView")
      ->Add(uia::kPane, "", "BrowserFrameViewWin")
      ->Add(uia::kPane, "", "Wrapper")
      ->Add(uia::kPane, "", "BrowserView");
  EXPECT_FALSE(edge::edGetBrowserView(ctx, ids, tree.Wrap(w), out));
  EXPECT_FALSE(out);
}

TEST_F(EdgeLocator, FindsTheSimulatedEdgesDocument) {
  sim::SimEdge edge_sim(tree, {}, {});
  uia::ElementListRef list;
  ASSERT_TRUE(edge::edFindEdgeWindows(ctx, ids, list));
  uia::ElementRef first;
  ASSERT_TRUE(edge::edFirstEdgeWindow(ctx, ids, first, list));
  uia::ElementRef view;
  ASSERT_TRUE(edge::edGetBrowserView(ctx, ids, first, view));
  uia::ElementRef document;
  ASSERT_TRUE(edge::edGetDocument(ctx, ids, first, document));
  EXPECT_EQ(document->CurrentName().value, "Google フォト");
}

}  // namespace
}  // namespace trel::test
