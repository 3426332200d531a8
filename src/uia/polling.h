// The one loop of every wait: look again until a look settles it or the time limit has passed.
#pragma once

#include <chrono>

#include "common/clock.h"
#include "uia/uia_context.h"

namespace trel::uia {

// Whether time remains for a wait that began at `start` and may last `limit`. The tool's waits
// hold the time passed against their limit by one of two rules, each decided here.
using TimeRule = bool (*)(Clock& clock, WaitTime start, std::chrono::microseconds limit);

// Time remains while less than the limit has passed: the searches and the element waits.
inline bool TimeRemainsUnder(Clock& clock, WaitTime start, std::chrono::microseconds limit) {
  return Elapsed(clock, start) < limit;
}

// Time remains until more than the limit has passed: a list search and the walk's wait for the
// next item.
inline bool TimeRemainsNotOver(Clock& clock, WaitTime start, std::chrono::microseconds limit) {
  return Elapsed(clock, start) <= limit;
}

// The pause between two looks, 10 ms unless said, letting the window's events through (a click
// on End).
void PauseAndPump(UiaContext& ctx, std::chrono::milliseconds pause = std::chrono::milliseconds(10));

// How a wait ended: a look found what it waited for (the last look before the time ran out
// included), the time ran out first, or a look gave up.
enum class PollEnd { Met, TimedOut, GaveUp };

// While time remains (checked first) and `done()` is false, calls `again()`, which makes the next
// look (after its own pause) and returns false to give up. `done` tells what the last look found.
template <class Done, class Again>
[[nodiscard]] PollEnd PollUntil(Clock& clock, WaitTime start, std::chrono::microseconds limit,
                                TimeRule remains, Done done, Again again) {
  while (remains(clock, start, limit)) {
    if (done()) return PollEnd::Met;
    if (!again()) return PollEnd::GaveUp;
  }
  return done() ? PollEnd::Met : PollEnd::TimedOut;
}

// The same for a wait that begins now.
template <class Done, class Again>
[[nodiscard]] PollEnd PollUntil(Clock& clock, std::chrono::microseconds limit, TimeRule remains,
                                Done done, Again again) {
  return PollUntil(clock, clock.WaitClock(), limit, remains, done, again);
}

}  // namespace trel::uia
