// Per-call timing of the clock, the event pump, the window and the log's writes during a run, and
// the count of calls through the automation interface, for finding where wall time goes (on when
// TRELBICK_TIMING names a file; the summary is written there when the program ends).
#pragma once

#include <psapi.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "common/event_pump.h"
#include "common/file_appender.h"
#include "uia/counting_automation.h"
#include "window/main_window.h"

namespace trel::win32 {

class CallTiming final : public Clock, public EventPump, public FileAppender, public MainWindow {
 public:
  CallTiming(Clock& clock, EventPump& pump, MainWindow& window, FileAppender& files)
      : clock_(clock), pump_(pump), window_(window), files_(files) {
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
    std::fprintf(f, "window %lld calls (status line, controls): %.1f ms\n", window_calls_,
                 window_us_ / 1000.0);
    WriteBoxes(f);
    WriteAutomationCalls(f);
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
  // The calls the tool made through the automation interface and the items it processed, kept
  // when the tool is done with them for the summary written at the end.
  void CountAutomationCalls(const uia::AutomationCalls& calls, int64_t items) {
    calls_ = calls;
    items_ = items;
  }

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

  // The window: every call timed; a message box also marks where the spans between boxes begin
  // and end.
  void SetEvents(WindowEvents* events) override { window_.SetEvents(events); }
  bool Checked(Ctl control) override {
    return Timed([&] { return window_.Checked(control); });
  }
  void SetChecked(Ctl control, bool checked) override {
    Timed([&] { window_.SetChecked(control, checked); });
  }
  std::string Text(Ctl control) override {
    return Timed([&] { return window_.Text(control); });
  }
  void SetText(Ctl control, const std::string& text) override {
    Timed([&] { window_.SetText(control, text); });
  }
  bool Enabled(Ctl control) override {
    return Timed([&] { return window_.Enabled(control); });
  }
  void SetEnabled(Ctl control, bool enabled) override {
    Timed([&] { window_.SetEnabled(control, enabled); });
  }
  Ctl Focus() override {
    return Timed([&] { return window_.Focus(); });
  }
  void SetFocus(Ctl control) override {
    Timed([&] { window_.SetFocus(control); });
  }
  MsgAnswer ShowMessage(const std::string& text, MsgButtons buttons, MsgIcon icon,
                        const std::optional<std::string>& title,
                        MsgDefault default_button) override {
    Box box{title.value_or(""), Now(), {}};
    const MsgAnswer answer = window_.ShowMessage(text, buttons, icon, title, default_button);
    box.answered = Now();
    boxes_.push_back(box);
    return answer;
  }
  using MainWindow::ShowMessage;
  std::string Caption() override { return window_.Caption(); }
  bool ActivateByCaption(const std::string& caption) override {
    return Timed([&] { return window_.ActivateByCaption(caption); });
  }
  void SetWindowPos(intptr_t insert_after, uint32_t flags) override {
    Timed([&] { window_.SetWindowPos(insert_after, flags); });
  }
  void KeepAwake(bool on) override { window_.KeepAwake(on); }
  bool AnotherInstanceRunning() override { return window_.AnotherInstanceRunning(); }
  void Close() override { window_.Close(); }

 private:
  // What the calls had taken up to a moment, to tell a span's time apart.
  struct Totals {
    int64_t at_us = 0;
    long long asked_ms = 0;
    double slept_us = 0, pump_us = 0, window_us = 0, append_us = 0;
  };
  struct Box {
    std::string title;
    Totals shown, answered;
  };
  Totals Now() { return {NowUs(), asked_ms_, slept_us_, pump_us_, window_us_, append_us_}; }
  template <class Call>
  auto Timed(Call call) -> decltype(call()) {
    const int64_t t0 = NowUs();
    struct Count {
      CallTiming& self;
      int64_t t0;
      ~Count() {
        ++self.window_calls_;
        self.window_us_ += static_cast<double>(self.NowUs() - t0);
      }
    } count{*this, t0};
    return call();
  }
  // All the calls, per item processed, and by kind, the most frequent first.
  void WriteAutomationCalls(FILE* f) const {
    if (items_ > 0) {
      std::fprintf(f, "automation calls %lld: %.1f per item over %lld items\n",
                   static_cast<long long>(calls_.total),
                   static_cast<double>(calls_.total) / static_cast<double>(items_),
                   static_cast<long long>(items_));
    } else {
      std::fprintf(f, "automation calls %lld: no item processed\n",
                   static_cast<long long>(calls_.total));
    }
    std::vector<std::pair<std::string, int64_t>> kinds(calls_.by_kind.begin(),
                                                       calls_.by_kind.end());
    std::stable_sort(kinds.begin(), kinds.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string line;
    for (const auto& [kind, count] : kinds)
      line += (line.empty() ? "" : ", ") + kind + " " + std::to_string(count);
    std::fprintf(f, "  by kind: %s\n", line.empty() ? "none" : line.c_str());
  }
  // Each box: when it was shown (on the performance counter's clock, in seconds) and how long it
  // stayed; between two boxes, where the time went.
  void WriteBoxes(FILE* f) const {
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
      const Box& box = boxes_[i];
      std::fprintf(f, "box \"%s\" shown at %.6f s, answered after %.1f ms\n", box.title.c_str(),
                   static_cast<double>(box.shown.at_us) / 1e6,
                   static_cast<double>(box.answered.at_us - box.shown.at_us) / 1000.0);
      if (i + 1 == boxes_.size()) break;
      const Totals& a = box.answered;
      const Totals& b = boxes_[i + 1].shown;
      const double span = static_cast<double>(b.at_us - a.at_us);
      const double slept = b.slept_us - a.slept_us, pumped = b.pump_us - a.pump_us,
                   windowed = b.window_us - a.window_us, appended = b.append_us - a.append_us;
      std::fprintf(f,
                   "  then %.1f ms to the next box: sleeps asked %lld ms, took %.1f ms; pump "
                   "%.1f ms; window %.1f ms; log %.1f ms; the rest %.1f ms\n",
                   span / 1000.0, b.asked_ms - a.asked_ms, slept / 1000.0, pumped / 1000.0,
                   windowed / 1000.0, appended / 1000.0,
                   (span - slept - pumped - windowed - appended) / 1000.0);
    }
  }

  Clock& clock_;
  EventPump& pump_;
  MainWindow& window_;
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
  long long sleeps_ = 0, pumps_ = 0, reads_ = 0, appends_ = 0, window_calls_ = 0;
  long long asked_ms_ = 0;
  double slept_us_ = 0, pump_us_ = 0, longest_pump_us_ = 0, append_us_ = 0, window_us_ = 0;
  std::vector<Box> boxes_;
  uia::AutomationCalls calls_;
  int64_t items_ = 0;
};

}  // namespace trel::win32
