#include "edge/edge_locator.h"

#include <string>

#include "uia/element_search.h"

namespace trel::edge {
namespace {

// Edge's own window structure, from a top-level window down to the page.
constexpr std::string_view kEdgeWindowClass = "Chrome_WidgetWin_1";
constexpr std::string_view kBrowserRootView = "BrowserRootView";
constexpr std::string_view kNonClientView = "NonClientView";
constexpr std::string_view kBrowserFrameViewWin = "BrowserFrameViewWin";
constexpr std::string_view kBrowserView = "BrowserView";
constexpr std::string_view kSidebarContentsSplitView = "SidebarContentsSplitView";
constexpr std::string_view kRootWebArea = "RootWebArea";

}  // namespace

using uia::TreeScope;

bool edFindEdgeWindows(uia::UiaContext& ctx, uia::ElementListRef& out) {
  return uia::uiFindElements(ctx, out, "", uia::kWindow, "", std::string(kEdgeWindowClass),
                             TreeScope::Children, ctx.elmDesktop, 10);
}

bool edFirstEdgeWindow(uia::UiaContext& ctx, uia::ElementRef& out, uia::ElementListRef& list) {
  out.reset();
  if (!uia::uiWaitAlive(ctx, list, 1000)) {
    if (!edFindEdgeWindows(ctx, list)) return false;
  }
  if (!list) return false;
  auto length = list->Length();
  if (!length.ok() || length.value == 0) return false;
  auto first = list->GetElement(0);
  if (!first.ok() || !first.value) return false;
  out = first.value;
  return true;
}

bool edGetBrowserView(uia::UiaContext& ctx, const uia::ElementRef& window, uia::ElementRef& out) {
  out.reset();
  if (!uia::uiWaitAlive(ctx, window, 1000)) return false;
  struct Step {
    int32_t type;
    std::string_view cls;
  };
  static constexpr Step kSteps[] = {{0, kBrowserRootView},
                                    {0, kNonClientView},
                                    {uia::kPane, kBrowserFrameViewWin},
                                    {uia::kPane, kBrowserView}};
  uia::ElementRef parent = window;
  for (const Step& step : kSteps) {
    uia::ElementRef found;
    if (!uia::uiFindElement(ctx, found, "", step.type, "", std::string(step.cls),
                            TreeScope::Children, parent, 1000))
      return false;
    parent = found;
  }
  out = parent;
  return true;
}

bool edGetDocument(uia::UiaContext& ctx, const uia::ElementRef& window, uia::ElementRef& out) {
  out.reset();
  if (!uia::uiWaitAlive(ctx, window, 1000)) return false;
  uia::ElementRef view;
  if (!edGetBrowserView(ctx, window, view)) return false;
  uia::ElementRef split;
  if (!uia::uiFindElement(ctx, split, "", uia::kPane, "", std::string(kSidebarContentsSplitView),
                          TreeScope::Children, view, 1000))
    return false;
  return uia::uiFindElement(ctx, out, "", uia::kDocument, std::string(kRootWebArea), "",
                            TreeScope::Subtree, split, 1000);
}

}  // namespace trel::edge
