#include "win32/win_clock.h"

#include <windows.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace trel::win32 {

WinClock::WinClock(bool high_resolution) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  frequency_ = f.QuadPart > 0 ? f.QuadPart : 1;
  if (high_resolution)
    timer_.reset(CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                        TIMER_ALL_ACCESS));
  if (!timer_) {
    winmm_ = std::make_unique<SystemLibrary>(L"winmm.dll");
    if (auto begin = reinterpret_cast<UINT(WINAPI*)(UINT)>(winmm_->Find("timeBeginPeriod")))
      period_set_ = begin(1) == 0;  // TIMERR_NOERROR
  }
}

WinClock::~WinClock() {
  if (period_set_) {
    if (auto end = reinterpret_cast<UINT(WINAPI*)(UINT)>(winmm_->Find("timeEndPeriod"))) end(1);
  }
}

WaitTime WinClock::WaitClock() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  const int64_t seconds = now.QuadPart / frequency_;
  const int64_t rest = now.QuadPart % frequency_;
  return WaitTime(std::chrono::microseconds(seconds * 1'000'000 + rest * 1'000'000 / frequency_));
}

void WinClock::Sleep(std::chrono::milliseconds duration) {
  if (duration <= std::chrono::milliseconds::zero()) {
    ::Sleep(0);
    return;
  }
  const WaitTime start = WaitClock();
  const int64_t asked_us = std::chrono::microseconds(duration).count();
  const int64_t wait_us = asked_us - overshoot_us_;
  if (wait_us <= 0) {
    ::Sleep(0);
  } else if (timer_) {
    LARGE_INTEGER due;
    due.QuadPart = -wait_us * 10;  // relative, 100 ns units
    if (!SetWaitableTimer(timer_.get(), &due, 0, nullptr, nullptr, FALSE) ||
        WaitForSingleObject(timer_.get(), INFINITE) != WAIT_OBJECT_0)
      ::Sleep(static_cast<DWORD>((wait_us + 999) / 1000));
  } else {
    ::Sleep(static_cast<DWORD>((wait_us + 999) / 1000));
  }
  const int64_t over = overshoot_us_ + Elapsed(*this, start).count() - asked_us;
  overshoot_us_ = over < 0 ? 0 : (over > 2000 ? 2000 : over);
}

DateTime WinClock::LocalNow() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  auto date = DateFromYmd(t.wYear, t.wMonth, t.wDay);
  return DateTime{date.value_or(Date{}), t.wHour * 3600 + t.wMinute * 60 + t.wSecond};
}

}  // namespace trel::win32
