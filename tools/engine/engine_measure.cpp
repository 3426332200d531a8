// trelbick-engine-measure: what the browser does between a press and its tree, measured through
// the tool's own reader (the AT-SPI backend and the tree searches of the walk) on headless
// Chromium: the cost of one call, how long after an Invoke its result is in the tree, a removed
// node, the page behind a modal dialog, the spacing of the tree's updates, and what a snapshot of
// the page costs (the calls counted when tools/engine/measure/atspi_call_count.cpp is preloaded).
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "atspi/atspi_automation.h"
#include "atspi/atspi_element.h"
#include "common/event_pump.h"
#include "engine_processes.h"
#include "linux/linux_clock.h"
#include "uia/counting_automation.h"
#include "uia/element_actions.h"
#include "uia/element_search.h"
#include "uia/snapshot.h"

namespace trel::engine {
namespace {

using namespace std::chrono_literals;
using uia::TreeScope;

class NoEvents final : public EventPump {
 public:
  void DoEvents() override {}
};

struct Figures {
  std::vector<double> ms;
  void Add(double v) { ms.push_back(v); }
  std::string Text() {
    if (ms.empty()) return "none";
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) {
      return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))];
    };
    char out[160];
    std::snprintf(out, sizeof out, "median %.2f ms, p95 %.2f ms, min %.2f, max %.2f (n=%zu)",
                  at(0.5), at(0.95), ms.front(), ms.back(), ms.size());
    return out;
  }
};

// The page's document in a context; null when it did not show.
uia::ElementRef FindDocument(uia::UiaContext& ctx) {
  uia::ElementRef doc;
  for (int i = 0; i < 200 && !doc; ++i) {
    uia::uiFindElement(ctx, doc, {.control_type = uia::kDocument}, uia::TreeScope::Subtree,
                       ctx.elmDesktop, 100ms);
    uia::ElementRef viewer;
    if (doc && !uia::uiFindElement(ctx, viewer, {.class_name = "viewer-class"},
                                   uia::TreeScope::Subtree, doc, 100ms))
      doc.reset();
  }
  return doc;
}

// The tool's reader twice: counted (every measurement's calls) and bare (the AT-SPI accessible
// behind an element, which the counted one wraps).
struct Readers {
  uia::UiaContext& counted;
  uia::AutomationCalls& calls;
  uia::UiaContext& bare;
};

class Measure {
 public:
  Measure(Readers readers, Clock& clock, uia::ElementRef document, uia::ElementRef bare_document)
      : ctx_(readers.counted),
        calls_(readers.calls),
        bare_(readers.bare),
        clock_(clock),
        doc_(std::move(document)),
        bare_doc_(std::move(bare_document)) {}

  double Ms(WaitTime since) { return static_cast<double>(Elapsed(clock_, since).count()) / 1000.0; }
  uia::ElementRef Find(const uia::Criteria& c) { return FindIn(ctx_, doc_, c); }
  uia::ElementRef FindIn(uia::UiaContext& ctx, const uia::ElementRef& doc, const uia::Criteria& c) {
    auto condition = uia::uiBuildCondition(ctx, c);
    auto found = doc->FindFirst(TreeScope::Subtree, condition);
    return found.ok() ? found.value : nullptr;
  }
  // "; N.N automation calls each": the calls made since `before`, over `n` operations.
  std::string CallsEach(int64_t before, std::size_t n) const {
    char out[64];
    std::snprintf(out, sizeof out, "; %.1f automation calls each",
                  static_cast<double>(calls_.total - before) / static_cast<double>(n ? n : 1));
    return out;
  }
  void PrintCalls() const {
    std::printf("automation calls: %lld in all;", static_cast<long long>(calls_.total));
    for (const auto& [kind, count] : calls_.by_kind)
      std::printf(" %s %lld", kind.c_str(), static_cast<long long>(count));
    std::printf("\n");
  }
  uia::ElementRef Button(const std::string& name) {
    return Find({.name = name, .control_type = uia::kButton});
  }

  void CallCost() {
    auto next = Button("次の写真を表示");
    Figures name, find, value;
    std::string name_calls, find_calls, value_calls;
    int64_t before = calls_.total;
    for (int i = 0; i < 500; ++i) {
      const WaitTime t = clock_.WaitClock();
      (void)next->CurrentName();
      name.Add(Ms(t));
    }
    name_calls = CallsEach(before, 500);
    before = calls_.total;
    for (int i = 0; i < 100; ++i) {
      const WaitTime t = clock_.WaitClock();
      (void)Button("ゴミ箱に移動");
      find.Add(Ms(t));
    }
    find_calls = CallsEach(before, 100);
    before = calls_.total;
    for (int i = 0; i < 300; ++i) {
      const WaitTime t = clock_.WaitClock();
      (void)doc_->GetCurrentPropertyValue(uia::kValueValuePropertyId);
      value.Add(Ms(t));
    }
    value_calls = CallsEach(before, 300);
    std::printf("call: Name read: %s%s\n", name.Text().c_str(), name_calls.c_str());
    std::printf("call: document Value read: %s%s\n", value.Text().c_str(), value_calls.c_str());
    std::printf("call: FindFirst of a button by name and type over the page: %s%s\n",
                find.Text().c_str(), find_calls.c_str());
  }

  // A snapshot of the document's subtree taken by the backend and by the single calls: its time
  // and, with the counter preloaded, the calls into libatspi and the round trips of each.
  void Snapshots() {
    using Counter = long (*)();
    auto calls = reinterpret_cast<Counter>(dlsym(RTLD_DEFAULT, "trelbick_counted_calls"));
    auto trips = reinterpret_cast<Counter>(dlsym(RTLD_DEFAULT, "trelbick_counted_round_trips"));
    auto once = [&](const char* how, auto take) {
      Figures time;
      long call_count = 0, trip_count = 0;
      std::size_t nodes = 0;
      const int reps = 20;
      for (int i = 0; i < reps; ++i) {
        const long calls_before = calls ? calls() : 0, trips_before = trips ? trips() : 0;
        const WaitTime t = clock_.WaitClock();
        auto taken = take();
        time.Add(Ms(t));
        if (calls) call_count += calls() - calls_before;
        if (trips) trip_count += trips() - trips_before;
        nodes = taken.ok() && taken.value ? taken.value->nodes.size() : 0;
      }
      std::printf("snapshot (%s): %zu elements, %s", how, nodes, time.Text().c_str());
      if (calls && trips)
        std::printf("; %ld libatspi calls, %ld round trips a snapshot", call_count / reps,
                    trip_count / reps);
      std::printf("\n");
    };
    once("the backend's", [&] { return ctx_.Automation->TakeSnapshot(doc_, TreeScope::Subtree); });
    once("single calls",
         [&] { return uia::SnapshotByCalls(*ctx_.Automation, doc_, TreeScope::Subtree); });
  }

  void InvokeToTree(int reps) {
    Figures invoke, seen;
    const int64_t before = calls_.total;
    for (int n = 2; n < 2 + reps; ++n) {
      auto next = Button("次の写真を表示");
      auto pattern = next->GetCurrentPattern(uia::kInvokePatternId).value->AsInvokePattern();
      const WaitTime t = clock_.WaitClock();
      pattern->Invoke();
      invoke.Add(Ms(t));
      const std::string id = "list" + std::to_string(n);
      while (!Find({.control_type = uia::kGroup, .automation_id = id}) && Ms(t) < 3000) {
      }
      seen.Add(Ms(t));
      clock_.Sleep(100ms);
    }
    std::printf("invoke: the Invoke call itself: %s\n", invoke.Text().c_str());
    std::printf(
        "invoke: until the new list is found in the tree: %s%s (the press and the "
        "searches until the list is found)\n",
        seen.Text().c_str(), CallsEach(before, static_cast<std::size_t>(reps)).c_str());
  }

  void RemovedNode() {
    auto row = FindIn(bare_, bare_doc_, {.control_type = uia::kGroup, .automation_id = "row"});
    auto* element = dynamic_cast<atspi::AtspiElement*>(row.get());
    AtspiAccessible* accessible = element->node().accessible.get();
    uia::uiPress(bare_,
                 FindIn(bare_, bare_doc_, {.name = "行を消す", .control_type = uia::kButton}));
    const WaitTime t = clock_.WaitClock();
    double gone = -1, invalid = -1, error = -1;
    while (Ms(t) < 30000 && error < 0) {
      if (gone < 0 && row->CurrentName().status == uia::kElementNotAvailable) gone = Ms(t);
      GError* e = nullptr;
      const AtspiRole role = atspi_accessible_get_role(accessible, &e);
      if (e) {
        error = Ms(t);
        g_error_free(e);
      } else if (role == ATSPI_ROLE_INVALID && invalid < 0) {
        invalid = Ms(t);
      }
      clock_.Sleep(gone < 0 ? 2ms : 200ms);
    }
    std::printf(
        "removed node: answers kElementNotAvailable after %.1f ms (role \"invalid\" from "
        "%.1f ms, D-Bus \"does not exist\" from %.0f ms)\n",
        gone, invalid, error);
  }

  void BehindDialog() {
    uia::uiPress(ctx_, Button("ゴミ箱に移動"));
    const WaitTime t = clock_.WaitClock();
    uia::ElementRef dialog;
    while (!(dialog = Find({.control_type = uia::kWindow, .class_name = "dialog-class"})) &&
           Ms(t) < 3000) {
    }
    const double shown = Ms(t);
    auto next = Button("次の写真を表示");
    const bool found = next != nullptr;
    const bool enabled = found && next->CurrentIsEnabled().value;
    bool acted = false;
    if (found) {
      uia::uiPress(ctx_, next);
      const WaitTime p = clock_.WaitClock();
      const std::string id = "list" + std::to_string(next_list_);
      while (!acted && Ms(p) < 1000)
        acted = Find({.control_type = uia::kGroup, .automation_id = id}) != nullptr;
    }
    std::printf(
        "behind a modal dialog: dialog in the tree after %.1f ms; the page's next button "
        "%s, %s, and its Invoke %s\n",
        shown, found ? "is found" : "is NOT found", enabled ? "enabled" : "not enabled",
        acted ? "acts" : "does not act");
  }

  void UpdateSpacing() {
    auto box = Find({.name = "burst", .control_type = uia::kGroup});
    auto all = ctx_.Automation->CreateTrueCondition().value;
    uia::uiPress(ctx_, Button("連続"));
    const WaitTime t = clock_.WaitClock();
    int last = -1;
    std::vector<double> changes;
    int polls = 0;
    while (Ms(t) < 600) {
      auto list = box->FindAll(TreeScope::Children, all);
      ++polls;
      const int count = list.ok() ? list.value->Length().value : -1;
      if (count != last) {
        changes.push_back(Ms(t));
        last = count;
      }
    }
    Figures gaps;
    for (std::size_t i = 1; i < changes.size(); ++i) gaps.Add(changes[i] - changes[i - 1]);
    std::printf(
        "update spacing: 40 rows added 5 ms apart came in %zu tree updates over %d polls; "
        "gaps between updates: %s; last row after %.1f ms\n",
        changes.size(), polls, gaps.Text().c_str(), changes.empty() ? -1 : changes.back());
  }

  int next_list_ = 0;

 private:
  uia::UiaContext& ctx_;
  uia::AutomationCalls& calls_;
  uia::UiaContext& bare_;
  Clock& clock_;
  uia::ElementRef doc_;
  uia::ElementRef bare_doc_;
};

}  // namespace
}  // namespace trel::engine

int main(int argc, char** argv) {
  using namespace trel;
  using namespace std::chrono_literals;
  const std::string source = argc > 1 ? argv[1] : TRELBICK_SOURCE_DIR;
  engine::EngineSetup setup;
  setup.server_command = {"/usr/bin/python3",
                          source + "/tools/engine/static_server.py",
                          "--root",
                          source + "/tools/engine/measure",
                          "--cert",
                          "{CERT}",
                          "--key",
                          "{KEY}"};
  setup.first_address = "https://photos.google.com/photo/m1";
  engine::EngineProcesses processes(setup);
  std::string error;
  if (!processes.Start(error)) {
    std::fprintf(stderr, "trelbick-engine-measure: %s\n", error.c_str());
    return 1;
  }
  atspi::AtspiAutomationFactory factory(atspi::EdgeFrame{});
  uia::AutomationCalls calls;
  uia::CountingAutomationFactory counting(factory, calls);
  linux_platform::LinuxClock clock;
  engine::NoEvents pump;
  uia::UiaContext bare(factory, clock, pump);
  uia::UiaContext ctx(counting, clock, pump);
  if (!uia::uiInit(bare) || !uia::uiInit(ctx)) return 1;
  uia::ElementRef bare_doc = engine::FindDocument(bare);
  uia::ElementRef doc = bare_doc ? engine::FindDocument(ctx) : nullptr;
  if (!doc) {
    std::fprintf(stderr, "trelbick-engine-measure: the page did not show\n");
    return 1;
  }
  calls = {};
  engine::Measure m({ctx, calls, bare}, clock, doc, bare_doc);
  m.Snapshots();
  m.CallCost();
  m.InvokeToTree(20);
  m.UpdateSpacing();
  m.next_list_ = 22;
  m.BehindDialog();
  m.RemovedNode();
  m.PrintCalls();
  return 0;
}
