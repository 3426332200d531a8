// The injected clock: the monotonic clock of every wait, the sleep, and the local date and time.
#pragma once

#include <chrono>

#include "common/date.h"

namespace trel {

class Clock;

// A reading of the wait clock: microseconds since the clock's own start.
using WaitTime = std::chrono::time_point<Clock, std::chrono::microseconds>;

class Clock {
 public:
  virtual ~Clock() = default;
  // A service is used through references; copying one would slice it.
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;

 protected:
  Clock() = default;

 public:
  // The clock of every wait and time limit. Monotonic: midnight and changes of the system time
  // do not disturb it.
  virtual WaitTime WaitClock() = 0;
  // Sleeps without letting window events through.
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
  // The current local date and time.
  virtual DateTime LocalNow() = 0;
};

// The time passed on `clock` since `start`.
inline std::chrono::microseconds Elapsed(Clock& clock, WaitTime start) {
  return clock.WaitClock() - start;
}

}  // namespace trel
