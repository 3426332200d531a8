// Per-call timing of the clock, the event pump and the log's writes during a run, for finding where
// wall time goes (on when TRELBICK_TIMING names a file; the summary is written there when the
// program ends).
#pragma once

#include <psapi.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "common/clock.h"
#include "common/event_pump.h"
#include "common/file_appender.h"

namespace trel::win32 {

class CallTiming final : public Clock, public EventPump, public FileAppender {
 public:
  CallTiming(Clock& clock, EventPump& pump, FileAppender& files)
      : clock_(clock), pump_(pump), files_(files) {
    wchar_t path[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"TRELBICK_TIMING", path, MAX_PATH) > 0) path_ = path;
  }
  ~CallTiming() override {
    if (path_.empty()) return;
    FILE* f = _wfopen(path_.c_str(), L"w");
    if (f == nullptr) return;
    const double total = static_cast<double>(last_ - first_) / 1000.0;
    std::fprintf(f,
                 "busy %.1f ms (first sleep to last sleep or pump)\nsleeps %lld: asked %.1f ms, "
                 "took %.1f ms\n"
                 "pump %lld calls: %.1f ms (longest %.2f ms)\nclock reads %lld\n"
                 "log lines %lld: %.1f ms\n",
                 total, sleeps_, static_cast<double>(asked_ms_), slept_us_ / 1000.0, pumps_,
                 pump_us_ / 1000.0, longest_pump_us_ / 1000.0, reads_, appends_,
                 append_us_ / 1000.0);
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    if (K32GetProcessMemoryInfo(GetCurrentProcess(),
                                reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory))
      std::fprintf(f, "working set %zu KiB (peak %zu KiB), committed %zu KiB\n",
                   memory.WorkingSetSize / 1024, memory.PeakWorkingSetSize / 1024,
                   memory.PagefileUsage / 1024);
    std::fclose(f);
  }
  bool on() const { return !path_.empty(); }

  WaitTime WaitClock() override {
    ++reads_;
    return clock_.WaitClock();
  }
  void Sleep(std::chrono::milliseconds duration) override {
    const int64_t t0 = NowUs();
    clock_.Sleep(duration);
    const int64_t t1 = NowUs();
    Mark(t0, t1, true);
    ++sleeps_;
    asked_ms_ += duration.count();
    slept_us_ += static_cast<double>(t1 - t0);
  }
  DateTime LocalNow() override { return clock_.LocalNow(); }
  bool Create(const std::string& path, const std::string& bytes) override {
    return files_.Create(path, bytes);
  }
  bool Append(const std::string& path, const std::string& bytes) override {
    const int64_t t0 = NowUs();
    const bool ok = files_.Append(path, bytes);
    ++appends_;
    append_us_ += static_cast<double>(NowUs() - t0);
    return ok;
  }
  void DoEvents() override {
    const int64_t t0 = NowUs();
    pump_.DoEvents();
    const int64_t t1 = NowUs();
    Mark(t0, t1, false);
    const double took = static_cast<double>(t1 - t0);
    ++pumps_;
    pump_us_ += took;
    if (took > longest_pump_us_) longest_pump_us_ = took;
  }

 private:
  Clock& clock_;
  EventPump& pump_;
  FileAppender& files_;
  std::wstring path_;
  int64_t first_ = 0, last_ = 0;
  // The span runs from the first sleep (the first wait on the page, after the boxes that open a
  // run) to the last sleep or pump.
  int64_t NowUs() { return clock_.WaitClock().time_since_epoch().count(); }
  void Mark(int64_t t0, int64_t t1, bool sleep) {
    if (first_ == 0 && sleep) first_ = t0;
    if (first_ != 0) last_ = t1;
  }
  long long sleeps_ = 0, pumps_ = 0, reads_ = 0, appends_ = 0;
  long long asked_ms_ = 0;
  double slept_us_ = 0, pump_us_ = 0, longest_pump_us_ = 0, append_us_ = 0;
};

}  // namespace trel::win32
