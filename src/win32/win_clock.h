// The clock on Windows: the performance counter for waits, sleeps that last what they say, and
// the local time.
#pragma once

#include <memory>

#include "common/clock.h"
#include "win32/owned_handle.h"
#include "win32/system_library.h"

namespace trel::win32 {

class WinClock final : public Clock {
 public:
  // `high_resolution` false forces the 1 ms timer period in place of the waitable timer (for
  // measuring the fallback).
  explicit WinClock(bool high_resolution = true);
  ~WinClock() override;
  WinClock(const WinClock&) = delete;
  WinClock& operator=(const WinClock&) = delete;

  WaitTime WaitClock() override;
  void Sleep(std::chrono::milliseconds duration) override;
  DateTime LocalNow() override;

  // True when sleeps use a high-resolution waitable timer (else a 1 ms timer period).
  bool high_resolution() const { return timer_ != nullptr; }

 private:
  KernelHandle timer_;
  // The fallback's timer period, from winmm.dll of the system folder.
  std::unique_ptr<SystemLibrary> winmm_;
  bool period_set_ = false;
  int64_t frequency_ = 1;
  // How much longer than asked the sleeps so far have lasted (at most 2 ms are carried): the next
  // sleep is that much shorter, so that many short pauses add up to the time they ask for.
  int64_t overshoot_us_ = 0;
};

}  // namespace trel::win32
