// The one loop of every wait: look again until a look settles it or the time limit has passed.
#pragma once

#include <chrono>

#include "common/clock.h"
#include "uia/uia_context.h"

namespace trel::uia {

// How the time passed since a wait began is held against its limit.
enum class Within {
  Under,    // time remains while less than the limit has passed
  NotOver,  // time remains until more than the limit has passed
};

// Whether time remains for a wait that began at `start`.
inline bool TimeRemains(Clock& clock, WaitTime start, std::chrono::microseconds limit,
                        Within within) {
  const std::chrono::microseconds passed = Elapsed(clock, start);
  return within == Within::Under ? passed < limit : passed <= limit;
}

// The pause between two looks, 10 ms unless said, letting the window's events through (a click
// on End).
void PauseAndPump(UiaContext& ctx, std::chrono::milliseconds pause = std::chrono::milliseconds(10));

// While time remains (checked first) and `done()` is false, calls `again()`, which makes the next
// look (after its own pause) and returns false to give up. False when `again` gave up; true when
// the wait ended with `done()` or out of time. `done` tells what the last look found.
template <class Done, class Again>
bool PollUntil(Clock& clock, std::chrono::microseconds limit, Within within, Done done,
               Again again) {
  const WaitTime start = clock.WaitClock();
  while (TimeRemains(clock, start, limit, within) && !done()) {
    if (!again()) return false;
  }
  return true;
}

}  // namespace trel::uia
