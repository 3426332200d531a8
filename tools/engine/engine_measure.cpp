// trelbick-engine-measure: what the browser does between a press and its tree, measured through
// the tool's own reader (the AT-SPI backend and the tree searches of the walk) on headless
// Chromium: the cost of one call, how long after an Invoke its result is in the tree, a removed
// node, the page behind a modal dialog, and the spacing of the tree's updates.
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
#include "uia/element_actions.h"
#include "uia/element_search.h"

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

class Measure {
 public:
  Measure(uia::UiaContext& ctx, Clock& clock, uia::ElementRef document)
      : ctx_(ctx), clock_(clock), doc_(std::move(document)) {}

  double Ms(WaitTime since) { return static_cast<double>(Elapsed(clock_, since).count()) / 1000.0; }
  uia::ElementRef Find(const uia::Criteria& c) {
    auto condition = uia::uiBuildCondition(ctx_, c);
    auto found = doc_->FindFirst(TreeScope::Subtree, condition);
    return found.ok() ? found.value : nullptr;
  }
  uia::ElementRef Button(const std::string& name) {
    return Find({.name = name, .control_type = uia::kButton});
  }

  void CallCost() {
    auto next = Button("次の写真を表示");
    Figures name, find, value;
    for (int i = 0; i < 500; ++i) {
      const WaitTime t = clock_.WaitClock();
      (void)next->CurrentName();
      name.Add(Ms(t));
    }
    for (int i = 0; i < 100; ++i) {
      const WaitTime t = clock_.WaitClock();
      (void)Button("ゴミ箱に移動");
      find.Add(Ms(t));
    }
    for (int i = 0; i < 300; ++i) {
      const WaitTime t = clock_.WaitClock();
      (void)doc_->GetCurrentPropertyValue(uia::kValueValuePropertyId);
      value.Add(Ms(t));
    }
    std::printf("call: Name read: %s\n", name.Text().c_str());
    std::printf("call: document Value read: %s\n", value.Text().c_str());
    std::printf("call: FindFirst of a button by name and type over the page: %s\n",
                find.Text().c_str());
  }

  void InvokeToTree(int reps) {
    Figures invoke, seen;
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
    std::printf("invoke: until the new list is found in the tree: %s\n", seen.Text().c_str());
  }

  void RemovedNode() {
    auto row = Find({.control_type = uia::kGroup, .automation_id = "row"});
    auto* element = dynamic_cast<atspi::AtspiElement*>(row.get());
    AtspiAccessible* accessible = element->node().accessible.get();
    uia::uiPress(ctx_, Button("行を消す"));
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
  Clock& clock_;
  uia::ElementRef doc_;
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
  linux_platform::LinuxClock clock;
  engine::NoEvents pump;
  uia::UiaContext ctx(factory, clock, pump);
  if (!uia::uiInit(ctx)) return 1;
  uia::ElementRef doc;
  for (int i = 0; i < 200 && !doc; ++i) {
    uia::uiFindElement(ctx, doc, {.control_type = uia::kDocument}, uia::TreeScope::Subtree,
                       ctx.elmDesktop, 100ms);
    uia::ElementRef viewer;
    if (doc && !uia::uiFindElement(ctx, viewer, {.class_name = "viewer-class"},
                                   uia::TreeScope::Subtree, doc, 100ms))
      doc.reset();
  }
  if (!doc) {
    std::fprintf(stderr, "trelbick-engine-measure: the page did not show\n");
    return 1;
  }
  engine::Measure m(ctx, clock, doc);
  m.CallCost();
  m.InvokeToTree(20);
  m.UpdateSpacing();
  m.next_list_ = 22;
  m.BehindDialog();
  m.RemovedNode();
  return 0;
}
