#include "sim/sim_clock.h"

#include <chrono>
#include <thread>

namespace trel::sim {

SimClock::SimClock(DateTime start_local, bool real_time)
    : start_(start_local), real_time_(real_time) {}

void SimClock::Sleep(std::chrono::milliseconds duration) {
  ++sleep_calls_;
  if (duration <= std::chrono::milliseconds::zero()) return;
  slept_ms_ += duration.count();
  now_us_ += std::chrono::microseconds(duration).count();
  if (real_time_) std::this_thread::sleep_for(duration);
}

DateTime SimClock::LocalNow() {
  return AddSeconds(start_, now_us_ / 1000000);
}

void SimClock::DoEvents() {
  ++pump_calls_;
  // Index loop: an action may script further events.
  for (std::size_t i = 0; i < scripted_.size(); ++i) {
    if (scripted_[i].done || !scripted_[i].due()) continue;
    scripted_[i].done = true;
    auto action = scripted_[i].action;
    action();
  }
}

void SimClock::OnEvents(std::function<bool()> due, std::function<void()> action) {
  scripted_.push_back(Scripted{std::move(due), std::move(action), false});
}

void SimClock::AtTime(int64_t at_us, std::function<void()> action) {
  OnEvents([this, at_us] { return now_us_ >= at_us; }, std::move(action));
}

}  // namespace trel::sim
