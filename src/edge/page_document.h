// The web document of Edge's active tab once the page's accessibility is awake. Edge builds a
// page's tree only when a client first asks about one of its elements; until the tree arrives the
// tab holds an empty stand-in document, and the page's own document comes as another element.
#pragma once

#include "edge/page_ids.h"
#include "uia/uia_context.h"

namespace trel::edge {

// The empty stand-in: a document with no name and no children. An element that does not answer
// is none.
bool edIsStandInDocument(uia::UiaContext& ctx, const uia::ElementRef& document);

// When `document` is the stand-in, looks for the window's document again every 100 ms, for at
// most the context's default wait, and takes the first one found that answers and is no
// stand-in. False when none came in time (`document` is then left as it was).
bool edAwaitPageDocument(uia::UiaContext& ctx, const page::PageIds& ids,
                         const uia::ElementRef& window, uia::ElementRef& document);

}  // namespace trel::edge
