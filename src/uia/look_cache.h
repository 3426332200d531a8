// The last look at the viewer, kept while the platform tells of no change within it, so that a
// look at a page that has not changed since costs no call.
#pragma once

#include <chrono>
#include <cstdint>

#include "common/clock.h"
#include "uia/automation.h"
#include "uia/snapshot.h"

namespace trel::uia {

class LookCache {
 public:
  // How long a kept look is handed out at most: a change the platform failed to tell of is seen
  // by then.
  static constexpr std::chrono::milliseconds kKeptUpTo{250};

  // A look at `root` in `scope`. The look kept is handed out again when it is of the same root
  // element and scope, answered, holds no Value (no change of one is told), is no older than
  // kKeptUpTo and the platform has told of no change within the root since it was taken.
  // Otherwise a look is taken now and kept in its place; the first look of a root begins the
  // watch on it (one call), and a platform that tells of no changes has every look taken anew.
  Result<SnapshotRef> Look(Automation& automation, Clock& clock, const ElementRef& root,
                           TreeScope scope);
  // Forgets the look and the watch (a new automation object).
  void Clear();
  // Forgets the look, keeping the watch: called at each of the tool's own presses. The change a
  // press makes may be told of late, so no look taken before it is handed out after it.
  void Forget() { look_.reset(); }
  // How many looks were handed out again, costing no call.
  int64_t kept_looks() const { return kept_looks_; }
  // The last look handed out was the one kept, not one taken then.
  bool last_was_kept() const { return last_was_kept_; }

 private:
  bool KeptLookHolds(Clock& clock, const ElementRef& root, TreeScope scope);

  ElementRef root_;
  ChangeWatchRef watch_;
  TreeScope scope_ = TreeScope::Subtree;
  SnapshotRef look_;
  uint64_t changes_ = 0;
  WaitTime taken_{};
  int64_t kept_looks_ = 0;
  bool last_was_kept_ = false;
};

}  // namespace trel::uia
