// The clock on Linux: the monotonic clock for waits, sleeps that last what they say, and the local
// time.
#pragma once

#include "common/clock.h"

namespace trel::linux_platform {

class LinuxClock final : public Clock {
 public:
  LinuxClock() = default;
  WaitTime WaitClock() override;
  void Sleep(std::chrono::milliseconds duration) override;
  DateTime LocalNow() override;
};

}  // namespace trel::linux_platform
