// The walk's one way to wait for something to show: a look at an element's subtree taken again,
// after the pause before each look, until a look shows what is sought or the limit has passed.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "uia/polling.h"
#include "uia/snapshot.h"
#include "uia/uia_context.h"

namespace trel::uia {

struct LookUntilEnd {
  PollEnd end = PollEnd::TimedOut;
  SnapshotRef look;              // the last look taken (the one that showed it, when Met)
  int32_t at = Snapshot::kNone;  // what `seek` found in it
  Status status = kOk;           // what the last look's call answered
};

// Pauses, looks at `root` in `scope` and hands the look to `seek`, until it finds something
// (Met) or `limit` has passed (TimedOut). `first`, when given, is a look already taken: the first
// pause is made and it is sought in before any new look. A look that the platform fails with
// E_FAIL (a page rebuilding), of a root that does not answer yet, or whose root does not answer
// in it, is taken again; any other failure, or an empty look, gives up (GaveUp). With `kept`,
// each look comes from it: one the page has told of no change since is handed out again.
LookUntilEnd uiLookUntil(UiaContext& ctx, const ElementRef& root, TreeScope scope,
                         std::chrono::milliseconds limit,
                         const std::function<int32_t(const Snapshot&)>& seek,
                         SnapshotRef first = nullptr, LookCache* kept = nullptr);

}  // namespace trel::uia
