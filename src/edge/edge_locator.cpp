#include "edge/edge_locator.h"

#include <string>

#include "uia/element_search.h"

namespace trel::edge {

using namespace std::chrono_literals;
using uia::TreeScope;

bool edFindEdgeWindows(uia::UiaContext& ctx, const page::PageIds& ids, uia::ElementListRef& out) {
  return uia::uiFindElements(ctx, out,
                             {.control_type = uia::kWindow, .class_name = ids.edge_window_class},
                             TreeScope::Children, ctx.elmDesktop, 10ms);
}

bool edFirstEdgeWindow(uia::UiaContext& ctx, const page::PageIds& ids, uia::ElementRef& out,
                       uia::ElementListRef& list) {
  out.reset();
  if (!uia::uiWaitAlive(ctx, list, 1s)) {
    if (!edFindEdgeWindows(ctx, ids, list)) return false;
  }
  if (!list) return false;
  auto length = list->Length();
  if (!length.ok() || length.value == 0) return false;
  auto first = list->GetElement(0);
  if (!first.ok() || !first.value) return false;
  out = first.value;
  return true;
}

bool edGetBrowserView(uia::UiaContext& ctx, const page::PageIds& ids, const uia::ElementRef& window,
                      uia::ElementRef& out) {
  out.reset();
  if (!uia::uiWaitAlive(ctx, window, 1s)) return false;
  struct Step {
    int32_t type;
    const std::string& cls;
  };
  const Step steps[] = {{0, ids.edge_root_view_class},
                        {0, ids.edge_non_client_view_class},
                        {uia::kPane, ids.edge_frame_view_class},
                        {uia::kPane, ids.edge_browser_view_class}};
  uia::ElementRef parent = window;
  for (const Step& step : steps) {
    uia::ElementRef found;
    if (!uia::uiFindElement(ctx, found, {.control_type = step.type, .class_name = step.cls},
                            TreeScope::Children, parent, 1s))
      return false;
    parent = found;
  }
  out = parent;
  return true;
}

bool edGetDocument(uia::UiaContext& ctx, const page::PageIds& ids, const uia::ElementRef& window,
                   uia::ElementRef& out) {
  out.reset();
  if (!uia::uiWaitAlive(ctx, window, 1s)) return false;
  uia::ElementRef view;
  if (!edGetBrowserView(ctx, ids, window, view)) return false;
  uia::ElementRef split;
  if (!uia::uiFindElement(
          ctx, split, {.control_type = uia::kPane, .class_name = ids.edge_sidebar_split_view_class},
          TreeScope::Children, view, 1s))
    return false;
  return uia::uiFindElement(
      ctx, out, {.control_type = uia::kDocument, .automation_id = ids.edge_document_automation_id},
      TreeScope::Subtree, split, 1s);
}

}  // namespace trel::edge
