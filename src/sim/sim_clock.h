// A virtual clock and event pump: sleeps advance virtual time, and scripted window events run
// when the tool lets events through.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "common/clock.h"
#include "common/event_pump.h"

namespace trel::sim {

class SimClock final : public Clock, public EventPump {
 public:
  explicit SimClock(DateTime start_local = DateTime{Date{45658}, 9 * 3600}, bool real_time = false);

  WaitTime WaitClock() override { return WaitTime(std::chrono::microseconds(now_us_)); }
  void Sleep(std::chrono::milliseconds duration) override;
  DateTime LocalNow() override;
  void DoEvents() override;

  // Moves virtual time on without a sleep of the tool's (the page doing its own work).
  void Advance(int64_t microseconds) { now_us_ += microseconds; }
  int64_t NowUs() const { return now_us_; }

  // Runs `action` at the first DoEvents at which `due` holds; once.
  void OnEvents(std::function<bool()> due, std::function<void()> action);
  // Runs `action` at the first DoEvents at or after virtual time `at_us`.
  void AtTime(int64_t at_us, std::function<void()> action);

  int64_t sleep_calls() const { return sleep_calls_; }
  int64_t slept_ms() const { return slept_ms_; }
  int64_t pump_calls() const { return pump_calls_; }

 private:
  struct Scripted {
    std::function<bool()> due;
    std::function<void()> action;
    bool done = false;
  };
  DateTime start_;
  bool real_time_;
  int64_t now_us_ = 0;
  int64_t sleep_calls_ = 0;
  int64_t slept_ms_ = 0;
  int64_t pump_calls_ = 0;
  std::vector<Scripted> scripted_;
};

}  // namespace trel::sim
