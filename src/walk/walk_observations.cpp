#include "walk/walk_observations.h"

#include <chrono>
#include <utility>

#include "common/json.h"
#include "edge/item_key.h"
#include "uia/snapshot.h"
#include "walk/shown_item.h"
#include "walk/walk_context.h"

namespace trel {

void WalkObservations::Begin(WaitTime now) {
  begun_ = now;
  events_.clear();
  lists_.clear();
  address_read_ = false;
  address_.reset();
}

int64_t WalkObservations::Ms(WaitTime now) const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(now - begun_).count();
}

int WalkObservations::ListNumber(const uia::RuntimeId& id) {
  if (id.empty()) return 0;
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    if (uia::SameRuntimeId(lists_[i], id)) return static_cast<int>(i) + 1;
  }
  lists_.push_back(id);
  return static_cast<int>(lists_.size());
}

void WalkObservations::Add(WalkEvent event) {
  events_.push_back(std::move(event));
  while (events_.size() > kKept) events_.pop_front();
}

void WalkObservations::Look(WaitTime now, const std::optional<std::vector<uia::RuntimeId>>& lists,
                            int headings, std::optional<std::string> date) {
  WalkEvent event{.ms = Ms(now), .kind = WalkEvent::Kind::Look};
  event.headings = lists ? headings : -1;
  if (lists) {
    for (const uia::RuntimeId& id : *lists) event.lists.push_back(ListNumber(id));
  }
  event.date = std::move(date);
  // The same look again: counted on the one before.
  if (!events_.empty()) {
    WalkEvent& last = events_.back();
    if (last.kind == WalkEvent::Kind::Look && last.headings == event.headings &&
        last.lists == event.lists && last.date == event.date) {
      ++last.repeated;
      return;
    }
  }
  Add(std::move(event));
}

void WalkObservations::Address(WaitTime now, const std::optional<std::string>& address) {
  std::optional<std::string> shown;
  if (address) shown = std::string(edge::AddressWithoutQuery(*address));
  if (address_read_ && shown == address_) return;
  address_read_ = true;
  address_ = shown;
  Add({.ms = Ms(now), .kind = WalkEvent::Kind::Address, .address = std::move(shown)});
}

void WalkObservations::Press(WaitTime now, std::string_view what) {
  Add({.ms = Ms(now), .kind = WalkEvent::Kind::Press, .what = std::string(what)});
}

void WalkObservations::Took(WaitTime now, std::string what) {
  Add({.ms = Ms(now), .kind = WalkEvent::Kind::Took, .what = std::move(what)});
}

std::string WalkObservations::Json(std::string_view indent) const {
  std::string out = "[";
  bool first = true;
  for (const WalkEvent& e : events_) {
    out += first ? "\n" : ",\n";
    first = false;
    out += std::string(indent) + "  {\"ms\": " + std::to_string(e.ms);
    switch (e.kind) {
      case WalkEvent::Kind::Look: {
        out += ", \"look\": {\"headings\": " + std::to_string(e.headings) + ", \"lists\": [";
        for (std::size_t i = 0; i < e.lists.size(); ++i)
          out += (i ? ", " : "") + std::to_string(e.lists[i]);
        out += "]";
        if (e.date) out += ", \"date\": " + JsonQuote(*e.date);
        out += "}";
        if (e.repeated > 0) out += ", \"repeated\": " + std::to_string(e.repeated);
        break;
      }
      case WalkEvent::Kind::Address:
        out += ", \"address\": " + (e.address ? JsonQuote(*e.address) : std::string("null"));
        break;
      case WalkEvent::Kind::Press:
        out += ", \"press\": " + JsonQuote(e.what);
        break;
      case WalkEvent::Kind::Took:
        out += ", \"took\": " + JsonQuote(e.what);
        break;
    }
    out += "}";
  }
  out += first ? "]" : "\n" + std::string(indent) + "]";
  return out;
}

void NoteLook(WalkContext& w, const uia::Snapshot& look) {
  std::vector<uia::RuntimeId> lists;
  const std::vector<int32_t> headings = DetailsHeadingsIn(w, look);
  std::optional<std::string> date;
  for (std::size_t i = 0; i < headings.size(); ++i) {
    const int32_t list = InfoListAfter(look, headings[i]);
    lists.push_back(list == uia::Snapshot::kNone ? uia::RuntimeId{} : look.at(list).runtime_id);
    if (i == 0 && list != uia::Snapshot::kNone) {
      const PanelMarks marks = PanelMarksIn(w, look, list);
      if (!marks.date.empty()) date = marks.date;
    }
  }
  w.run.Observed.Look(w.uia.clock.WaitClock(), lists, static_cast<int>(headings.size()),
                      std::move(date));
}

void NoteNoLook(WalkContext& w) {
  w.run.Observed.Look(w.uia.clock.WaitClock(), std::nullopt, -1, std::nullopt);
}

void NotePress(WalkContext& w, std::string_view what) {
  w.run.Observed.Press(w.uia.clock.WaitClock(), what);
}

void NoteTook(WalkContext& w, std::string what) {
  w.run.Observed.Took(w.uia.clock.WaitClock(), std::move(what));
}

}  // namespace trel
