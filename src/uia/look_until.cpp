#include "uia/look_until.h"

namespace trel::uia {

LookUntilEnd uiLookUntil(UiaContext& ctx, const ElementRef& root, TreeScope scope,
                         std::chrono::milliseconds limit,
                         const std::function<int32_t(const Snapshot&)>& seek, SnapshotRef first,
                         LookCache* kept) {
  LookUntilEnd out;
  if (!ctx.Automation || !root) {
    out.end = PollEnd::GaveUp;
    return out;
  }
  out.end = PollUntil(
      ctx.clock, limit, TimeRemainsUnder, [&out] { return out.at != Snapshot::kNone; },
      [&] {
        PauseAndPump(ctx);
        if (first) {
          out.look = std::move(first);
          first.reset();
        } else {
          auto look = kept ? kept->Look(*ctx.Automation, ctx.clock, root, scope)
                           : ctx.Automation->TakeSnapshot(root, scope);
          out.status = look.status;
          out.look.reset();
          if (look.status == kEFail || look.status == kElementNotAvailable) return true;
          if (!look.ok() || !look.value || look.value->empty()) return false;
          out.look = look.value;
        }
        if (!out.look->at(0).Answers()) return true;
        out.at = seek(*out.look);
        return true;
      });
  return out;
}

}  // namespace trel::uia
