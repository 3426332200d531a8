// Finds Edge's top-level windows and, in a window, the web document of its active tab.
#pragma once

#include "edge/page_ids.h"
#include "uia/uia_context.h"

namespace trel::edge {

// The top-level browser windows (possibly none).
bool edFindEdgeWindows(uia::UiaContext& ctx, const page::PageIds& ids, uia::ElementListRef& out);
// The first window of the list, making the list again when it no longer answers.
bool edFirstEdgeWindow(uia::UiaContext& ctx, const page::PageIds& ids, uia::ElementRef& out,
                       uia::ElementListRef& list);
// The browser view of a window.
bool edGetBrowserView(uia::UiaContext& ctx, const page::PageIds& ids, const uia::ElementRef& window,
                      uia::ElementRef& out);
// The document of the window's active tab.
bool edGetDocument(uia::UiaContext& ctx, const page::PageIds& ids, const uia::ElementRef& window,
                   uia::ElementRef& out);

}  // namespace trel::edge
