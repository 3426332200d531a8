#include "walk/page_transition_recorder.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "common/date.h"
#include "edge/item_key.h"
#include "trelbick_version.h"
#include "uia/element_actions.h"
#include "uia/element_search.h"
#include "uia/polling.h"

namespace trel {
namespace {

using uia::ElementRef;
using uia::TreeScope;

// How long each kind of automation call took, call by call.
class CallTimer {
 public:
  explicit CallTimer(Clock& clock) : clock_(clock) {}

  template <class Call>
  auto operator()(const char* kind, Call&& call) {
    const WaitTime t0 = clock_.WaitClock();
    auto result = call();
    samples_[kind].push_back((clock_.WaitClock() - t0).count());
    return result;
  }

  std::vector<CallTimes> Times() const {
    std::vector<CallTimes> times;
    for (auto [kind, us] : samples_) {
      std::sort(us.begin(), us.end());
      times.push_back({kind, static_cast<int>(us.size()),
                       static_cast<double>(us[(us.size() - 1) / 2]) / 1000.0,
                       static_cast<double>(us.back()) / 1000.0});
    }
    return times;
  }

 private:
  Clock& clock_;
  std::map<std::string, std::vector<int64_t>> samples_;
};

class Recorder {
 public:
  explicit Recorder(WalkContext& w)
      : w_(w),
        timed_(w.uia.clock),
        heading_(uia::uiBuildCondition(
            w.uia, {.name = w.ids.details_heading, .control_type = uia::kText})),
        date_row_(uia::uiBuildCondition(
            w.uia, {.control_type = uia::kButton, .class_name = w.ids.date_row_class})) {}

  // One look at the page, every read made once; `first_list` gets the info list after the first
  // heading, or null.
  PageLook Look(ElementRef& first_list) {
    const auto& elm = w_.run.elm;
    PageLook look;
    first_list.reset();
    if (elm.elmViewer && heading_) {
      auto headings =
          timed_("FindAll", [&] { return elm.elmViewer->FindAll(TreeScope::Subtree, heading_); });
      auto count = headings.ok() && headings.value
                       ? timed_("Length", [&] { return headings.value->Length(); })
                       : uia::Result<int32_t>{uia::kEFail, 0};
      if (count.ok()) look.headings = count.value;
      if (count.ok() && count.value > 0) {
        auto first = timed_("GetElement", [&] { return headings.value->GetElement(0); });
        if (first.ok() && first.value && w_.uia.ControlWalker) {
          auto list = timed_("GetNextSiblingElement", [&] {
            return w_.uia.ControlWalker->GetNextSiblingElement(first.value);
          });
          if (list.ok() && list.value) first_list = list.value;
        }
      }
    }
    if (first_list) {
      auto id = timed_("GetRuntimeId", [&] { return first_list->GetRuntimeId(); });
      if (id.ok()) look.list = ListNumber(id.value);
      if (date_row_) {
        auto row = timed_("FindFirst",
                          [&] { return first_list->FindFirst(TreeScope::Children, date_row_); });
        if (row.ok() && row.value) {
          auto name = timed_("CurrentName", [&] { return row.value->CurrentName(); });
          if (name.ok()) look.date = name.value;
        }
      }
    }
    if (previous_) {
      auto name = timed_("CurrentName", [&] { return previous_->CurrentName(); });
      look.previous = name.ok()                                  ? ListAnswer::Answered
                      : name.status == uia::kElementNotAvailable ? ListAnswer::NotAvailable
                                                                 : ListAnswer::Failed;
    }
    auto address =
        timed_("GetCurrentPropertyValue", [&] { return uia::uiValueText(elm.elmDocument); });
    if (address) look.key = edge::ItemKey(*address);
    look.next = Button(elm.elmNextButton);
    look.trash = Button(elm.elmTrashButton);
    return look;
  }

  // Presses the next button and follows the page until the next item is settled, the list judged
  // last is gone and the trash button answers, or the time is up. False when the button could not
  // be pressed.
  bool Press(const PageLook& before, PressTimeline& timeline, PageLook& last) {
    auto& ctx = w_.uia;
    uia::InvokePatternRef pattern;
    if (!uia::uiWaitPattern(ctx, w_.run.elm.elmNextButton, uia::kIsInvokePatternAvailablePropertyId,
                            uia::kInvokePatternId, pattern) ||
        !pattern)
      return false;
    const WaitTime t0 = ctx.clock.WaitClock();
    (void)timed_("Invoke", [&] { return pattern->Invoke(); });
    ElementRef first_list;
    while (true) {
      const int ms = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(Elapsed(ctx.clock, t0)).count());
      const PageLook look = Look(first_list);
      if (timeline.changes.empty() || !(look == last)) timeline.changes.push_back({ms, look});
      last = look;
      const bool moved_on = look.headings == 1 && look.list != 0 && look.list != before.list &&
                            (!before.key || (look.key && *look.key != *before.key));
      if (moved_on && !timeline.settled_ms) timeline.settled_ms = ms;
      const bool old_gone =
          look.previous == ListAnswer::None || look.previous == ListAnswer::NotAvailable;
      // Followed on until the item left is gone for good and the trash button of the item shown
      // answers, so that how long each lags is in the timeline too.
      const bool trash_ready =
          look.trash == ButtonAnswer::Enabled || look.trash == ButtonAnswer::Missing;
      if ((timeline.settled_ms && old_gone && trash_ready) || ms >= kTraceFollowMs) break;
      uia::PauseAndPump(ctx, std::chrono::milliseconds(kTraceLookMs));
    }
    previous_ = first_list;
    return true;
  }

  void Begin(PageLook& start) {
    ElementRef first_list;
    start = Look(first_list);
    previous_ = first_list;
  }

  std::vector<CallTimes> Times() const { return timed_.Times(); }

 private:
  int ListNumber(const uia::RuntimeId& id) {
    if (id.empty()) return 0;
    for (std::size_t i = 0; i < lists_.size(); ++i) {
      if (uia::SameRuntimeId(lists_[i], id)) return static_cast<int>(i) + 1;
    }
    lists_.push_back(id);
    return static_cast<int>(lists_.size());
  }

  ButtonAnswer Button(const ElementRef& button) {
    if (!button) return ButtonAnswer::Missing;
    auto enabled = timed_("CurrentIsEnabled", [&] { return button->CurrentIsEnabled(); });
    if (!enabled.ok()) return ButtonAnswer::Silent;
    return enabled.value ? ButtonAnswer::Enabled : ButtonAnswer::Disabled;
  }

  WalkContext& w_;
  CallTimer timed_;
  uia::ConditionRef heading_;
  uia::ConditionRef date_row_;
  std::vector<uia::RuntimeId> lists_;  // every info list seen, numbered from 1 in this order
  ElementRef previous_;                // the info list judged last
};

std::string NameOf(const ElementRef& element) {
  if (!element) return {};
  auto name = element->CurrentName();
  return name.ok() ? name.value : std::string();
}

}  // namespace

PageTrace RecordPageTransitions(WalkContext& w, int presses) {
  PageTrace trace;
  trace.version = TRELBICK_VERSION_TEXT;
  trace.written_at = FormatDateTime(w.uia.clock.LocalNow());
  for (const page::PageIdKey& id : page::PageIdKeys())
    trace.page_ids.emplace_back(std::string(id.key), w.ids.*id.member);
  trace.window_title = NameOf(w.run.elm.elmEdgeWindow);
  trace.presses_asked = presses;
  Recorder recorder(w);
  recorder.Begin(trace.start);
  PageLook before = trace.start;
  for (int i = 0; i < presses; ++i) {
    PressTimeline timeline;
    PageLook last;
    if (!recorder.Press(before, timeline, last)) {
      trace.stopped = "the next button could not be pressed";
      break;
    }
    trace.presses.push_back(std::move(timeline));
    if (!trace.presses.back().settled_ms) {
      trace.stopped = "the next item did not settle";
      break;
    }
    before = last;
  }
  trace.calls = recorder.Times();
  return trace;
}

}  // namespace trel
