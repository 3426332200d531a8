#include "edge/page_document.h"

#include "edge/edge_locator.h"
#include "uia/polling.h"

namespace trel::edge {

using namespace std::chrono_literals;

bool edIsStandInDocument(uia::UiaContext& ctx, const uia::ElementRef& document) {
  if (!document || !ctx.Automation) return false;
  auto name = document->CurrentName();
  if (!name.ok() || !name.value.empty()) return false;
  auto all = ctx.Automation->CreateTrueCondition();
  if (!all.ok() || !all.value) return false;
  auto child = document->FindFirst(uia::TreeScope::Children, all.value);
  return child.ok() && !child.value;
}

bool edAwaitPageDocument(uia::UiaContext& ctx, const page::PageIds& ids,
                         const uia::ElementRef& window, uia::ElementRef& document) {
  if (!edIsStandInDocument(ctx, document)) return true;
  bool found = false;
  auto look = [&] {
    uia::PauseAndPump(ctx, 100ms);
    // The stand-in stops answering when the page's document comes: only an element that answers
    // and is no stand-in is taken.
    uia::ElementRef again;
    if (edGetDocument(ctx, ids, window, again) && again->CurrentName().ok() &&
        !edIsStandInDocument(ctx, again)) {
      document = again;
      found = true;
    }
    return true;
  };
  return uia::PollUntil(
             ctx.clock, ctx.DefaultWait, uia::TimeRemainsNotOver, [&] { return found; }, look) ==
         uia::PollEnd::Met;
}

}  // namespace trel::edge
