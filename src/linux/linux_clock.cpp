#include "linux/linux_clock.h"

#include <time.h>

#include <algorithm>
#include <cerrno>

namespace trel::linux_platform {

WaitTime LinuxClock::WaitClock() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return WaitTime(
      std::chrono::microseconds(static_cast<int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000));
}

void LinuxClock::Sleep(std::chrono::milliseconds duration) {
  if (duration <= std::chrono::milliseconds::zero()) return;
  // An absolute deadline: a sleep cut short by a signal goes on to the same end.
  timespec until{};
  clock_gettime(CLOCK_MONOTONIC, &until);
  const int64_t ns = static_cast<int64_t>(until.tv_nsec) + duration.count() % 1000 * 1'000'000;
  until.tv_sec += static_cast<time_t>(duration.count() / 1000 + ns / 1'000'000'000);
  until.tv_nsec = static_cast<long>(ns % 1'000'000'000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

DateTime LinuxClock::LocalNow() {
  const time_t t = time(nullptr);
  tm local{};
  localtime_r(&t, &local);
  const auto date = DateFromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return DateTime{date.value_or(Date{}),
                  local.tm_hour * 3600 + local.tm_min * 60 + std::min(local.tm_sec, 59)};
}

}  // namespace trel::linux_platform
