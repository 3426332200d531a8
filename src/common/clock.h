// The injected clock: the monotonic clock of every wait, the sleep, and the local date and time.
#pragma once

#include <cstdint>

#include "common/date.h"

namespace trel {

class Clock {
 public:
  virtual ~Clock() = default;
  // A service is used through references; copying one would slice it.
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;

 protected:
  Clock() = default;

 public:
  // The clock of every wait and time limit, in microseconds. Monotonic: midnight and changes of
  // the system time do not disturb it.
  virtual int64_t WaitClock() = 0;
  // Sleeps without letting window events through.
  virtual void Sleep(int milliseconds) = 0;
  // The current local date and time.
  virtual DateTime LocalNow() = 0;
};

// Milliseconds passed on `clock` since `start` (a WaitClock reading).
inline double ElapsedMs(Clock& clock, int64_t start) {
  return static_cast<double>(clock.WaitClock() - start) / 1000.0;
}

}  // namespace trel
