#include "uia/look_cache.h"

#include <algorithm>

namespace trel::uia {
namespace {

bool HoldsValue(const Snapshot& look) {
  return std::any_of(look.nodes.begin(), look.nodes.end(),
                     [](const SnapshotNode& node) { return node.value.has_value(); });
}

}  // namespace

bool LookCache::KeptLookHolds(Clock& clock, const ElementRef& root, TreeScope scope) {
  if (!look_ || !watch_ || root != root_ || scope != scope_) return false;
  if (look_->empty() || !look_->at(0).Answers() || HoldsValue(*look_)) return false;
  if (Elapsed(clock, taken_) > kKeptUpTo) return false;
  return watch_->Changes() == changes_;
}

Result<SnapshotRef> LookCache::Look(Automation& automation, Clock& clock, const ElementRef& root,
                                    TreeScope scope) {
  last_was_kept_ = KeptLookHolds(clock, root, scope);
  if (last_was_kept_) {
    ++kept_looks_;
    return {kOk, look_};
  }
  if (root != root_) {
    look_.reset();
    watch_.reset();
    root_ = root;
    auto watch = automation.WatchChanges(root);
    if (watch.ok()) watch_ = watch.value;
  }
  look_.reset();
  // The count is read before the look: a change told of while the look is taken makes the next
  // look a new one.
  if (watch_) changes_ = watch_->Changes();
  taken_ = clock.WaitClock();
  scope_ = scope;
  auto look = automation.TakeSnapshot(root, scope);
  if (look.ok() && look.value) look_ = look.value;
  return look;
}

void LookCache::Clear() {
  root_.reset();
  watch_.reset();
  look_.reset();
}

}  // namespace trel::uia
