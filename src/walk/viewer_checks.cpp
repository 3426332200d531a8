#include "walk/viewer_checks.h"

#include <optional>

#include "common/text.h"
#include "edge/edge_locator.h"
#include "edge/page_document.h"
#include "edge/page_ids.h"
#include "edge/photos_page_names.h"
#include "uia/element_actions.h"
#include "uia/element_search.h"
#include "walk/minimized_edge.h"

namespace trel {

using namespace std::chrono_literals;
namespace {

using uia::ElementRef;
using uia::TreeScope;

// A name that cannot be read counts as one that does not match.
std::string NameOrEmpty(const ElementRef& element) {
  if (!element) return {};
  auto name = element->CurrentName();
  return name.ok() ? name.value : std::string();
}

}  // namespace

std::optional<Failure> CheckActivePhotosPage(WalkContext& w) {
  auto& ctx = w.uia;
  auto& elm = w.run.elm;
  // Dropped first, so that a failed check leaves no window from an earlier one behind.
  elm.elmEdgeWindow.reset();
  uia::ElementListRef list;
  bool listed = edge::edFindEdgeWindows(ctx, w.ids, list);
  if (listed && list) {
    auto length = list->Length();
    // An empty list, or one whose length cannot be read, counts as no window found.
    listed = length.ok() && length.value > 0;
  } else {
    listed = false;
  }
  ElementRef first;
  if (listed && edge::edFirstEdgeWindow(ctx, w.ids, first, list)) {
    if (edge::IsPhotosWindowTitle(NameOrEmpty(first), w.ids)) {
      elm.elmEdgeWindow = first;
      return std::nullopt;
    }
    // The first window has another title: the list is gone through in order and the first match is
    // kept, passing over windows that cannot be read.
    auto count = list->Length();
    for (int32_t i = 0; count.ok() && i < count.value; ++i) {
      auto window = list->GetElement(i);
      if (!window.ok() || !window.value) continue;
      if (edge::IsPhotosWindowTitle(NameOrEmpty(window.value), w.ids)) {
        elm.elmEdgeWindow = window.value;
        break;
      }
    }
    if (elm.elmEdgeWindow) return std::nullopt;
  }
  return FailureOf(Failed::NotPhotosPage);
}

std::optional<Failure> PrepareViewer(WalkContext& w) {
  auto& ctx = w.uia;
  auto& elm = w.run.elm;
  // A minimised window's page does not move on; nothing of it is read.
  if (EdgeMinimized(w)) return FailureOf(Failed::EdgeMinimized);
  if (!edge::edGetDocument(ctx, w.ids, elm.elmEdgeWindow, elm.elmDocument))
    return FailureOf(Failed::NoDocument);
  // The address at the tool's first look at the page: the walk tells by it a page that moves on
  // by itself during these checks.
  w.run.FirstAddress = uia::uiValueText(elm.elmDocument);
  const ElementRef first_document = elm.elmDocument;
  // The first question to a page after Edge opens wakes its accessibility.
  if (!edge::edAwaitPageDocument(ctx, w.ids, elm.elmEdgeWindow, elm.elmDocument))
    return FailureOf(Failed::NoDocument);
  // A waking page's stand-in gives no address: the page's own document is read when it comes.
  if (elm.elmDocument != first_document) w.run.FirstAddress = uia::uiValueText(elm.elmDocument);
  if (!edge::IsItemDocumentName(NameOrEmpty(elm.elmDocument), w.ids))
    return FailureOf(Failed::NotAnItem, NameOrEmpty(elm.elmDocument));
  if (!uia::uiFindElement(ctx, elm.elmViewer,
                          {.control_type = uia::kGroup, .class_name = w.ids.viewer_class},
                          TreeScope::Subtree, elm.elmDocument, 1s))
    return FailureOf(Failed::NoViewerParts);
  if (!uia::uiFindElement(
          ctx, elm.elmViewerToolbar,
          {.control_type = uia::kMenuBar, .class_name = w.ids.viewer_menu_bar_class},
          TreeScope::Children, elm.elmViewer, 1s))
    return FailureOf(Failed::NoViewerParts);
  ElementRef panel_open;
  if (!uia::uiFindElement(ctx, panel_open,
                          {.control_type = uia::kText, .class_name = w.ids.info_panel_open_class},
                          TreeScope::Children, elm.elmViewer, 10ms)) {
    ElementRef info_button;
    if (!uia::uiPress(ctx, info_button,
                      {.name = w.ids.info_button_name,
                       .control_type = uia::kButton,
                       .class_name = w.ids.info_button_class},
                      TreeScope::Subtree, elm.elmViewerToolbar))
      return FailureOf(Failed::InfoNotOpened);
  }
  if (!uia::uiFindElement(ctx, elm.elmNextButton,
                          {.name = w.ids.next_button_name, .control_type = uia::kButton},
                          TreeScope::Subtree, elm.elmViewer, 1s))
    return FailureOf(Failed::NoNextButton);
  if (!uia::uiFindElement(ctx, elm.elmTrashButton,
                          {.name = w.ids.trash_button_name, .control_type = uia::kButton},
                          TreeScope::Children, elm.elmViewerToolbar, 1s))
    return FailureOf(Failed::NoTrashButton);
  return std::nullopt;
}

}  // namespace trel
