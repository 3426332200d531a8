#include "sim_command/trace_scenario.h"

#include <cstdlib>
#include <optional>

#include "common/json.h"
#include "sim_command/sample_scenario.h"
#include "sim_command/scenario.h"

namespace trel::simcmd {
namespace {

// The first change at or after `from_ms` that meets `test`, or none.
template <class Test>
const PageChange* FirstFrom(const PressTimeline& press, int from_ms, Test test) {
  for (const PageChange& change : press.changes) {
    if (change.ms >= from_ms && test(change.look)) return &change;
  }
  return nullptr;
}

PressFaults FaultsOfPress(const PageLook& before, const PressTimeline& press) {
  PressFaults f;
  // The viewer moves on: the list judged last stops answering, or the panels change.
  const auto moved = [&before](const PageLook& look) {
    return look.headings != before.headings || look.list != before.list ||
           (look.previous != ListAnswer::Answered && look.previous != ListAnswer::None);
  };
  const PageChange* move = FirstFrom(press, 0, moved);
  const int m = move ? move->ms : press.changes.back().ms;
  f.leave_ms = m;
  // The next item's panel: a second heading, or the one heading with another list after it.
  const PageChange* shown = FirstFrom(press, m, [&before](const PageLook& look) {
    return look.headings >= 2 || (look.headings == 1 && look.list != 0 && look.list != before.list);
  });
  if (shown) f.gap_ms = shown->ms - m;
  f.stays_findable =
      FirstFrom(press, m, [](const PageLook& look) { return look.headings >= 2; }) != nullptr;
  const PageChange* gone = FirstFrom(
      press, m, [](const PageLook& look) { return look.previous == ListAnswer::NotAvailable; });
  f.stays_ms = (gone ? gone->ms : kTraceFollowMs) - m;
  if (move && move->look.previous == ListAnswer::Failed) {
    const PageChange* answers = FirstFrom(
        press, m + 1, [](const PageLook& look) { return look.previous != ListAnswer::Failed; });
    f.blink_ms = answers ? answers->ms - m : f.stays_ms;
  }
  if (before.key) {
    const PageChange* address = FirstFrom(
        press, 0, [&before](const PageLook& look) { return look.key && *look.key != *before.key; });
    f.address_ms = (address ? address->ms : kTraceFollowMs) - m;
  }
  // The trash button of the item shown next, from the moment it is shown.
  const auto answer_at = [&press](int ms) {
    ButtonAnswer answer = ButtonAnswer::Missing;
    for (const PageChange& change : press.changes) {
      if (change.ms <= ms) answer = change.look.trash;
    }
    return answer;
  };
  const ButtonAnswer at_show = answer_at(m);
  if (at_show == ButtonAnswer::Silent || at_show == ButtonAnswer::Disabled) {
    const PageChange* enabled = FirstFrom(
        press, m, [](const PageLook& look) { return look.trash == ButtonAnswer::Enabled; });
    const int until = (enabled ? enabled->ms : kTraceFollowMs) - m;
    if (at_show == ButtonAnswer::Silent) {
      const PageChange* answers = FirstFrom(
          press, m, [](const PageLook& look) { return look.trash != ButtonAnswer::Silent; });
      f.trash_silent_ms = (answers ? answers->ms : kTraceFollowMs) - m;
      if (answers && answers->look.trash == ButtonAnswer::Disabled) f.trash_disabled_ms = until;
    } else {
      f.trash_disabled_ms = until;
    }
  }
  return f;
}

std::string Texts(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? ", " : "") + JsonQuote(texts[i]);
  return out + "]";
}

std::string ItemJson(const sim::SimItem& item) {
  std::string out = "{\"id\": " + JsonQuote(item.id) +
                    ", \"kind\": " + (item.video ? "\"video\"" : "\"photo\"") +
                    ", \"date_row\": " + JsonQuote(item.date_row);
  if (item.free_storage) out += ", \"free_storage\": true";
  if (item.camera) out += ", \"camera\": " + JsonQuote(*item.camera);
  if (!item.exif.empty()) out += ", \"exif\": " + Texts(item.exif);
  out += ", \"file_name\": " + JsonQuote(item.file_name);
  if (item.megapixels && item.image_size)
    out += ", \"megapixels\": " + JsonQuote(*item.megapixels) +
           ", \"image_size\": " + JsonQuote(*item.image_size);
  if (!item.source.empty()) out += ", \"source\": " + Texts(item.source);
  if (item.file_size) out += ", \"file_size\": " + JsonQuote(*item.file_size);
  std::string faults;
  const auto add = [&faults](const char* key, int value) {
    if (value != 0)
      faults += (faults.empty() ? "" : ", ") + JsonQuote(key) + ": " + std::to_string(value);
  };
  add("leave_ms", item.leave_ms);
  add("stays_ms", item.stays_ms);
  if (item.stays_findable)
    faults += std::string(faults.empty() ? "" : ", ") + "\"stays_findable\": true";
  add("blink_ms", item.blink_ms);
  add("gap_ms", item.gap_ms);
  add("address_ms", item.address_ms);
  add("trash_disabled_ms", item.trash_disabled_ms);
  add("trash_silent_ms", item.trash_silent_ms);
  if (!faults.empty()) out += ", \"faults\": {" + faults + "}";
  return out + "}";
}

// A look compared as the timeline compares it: the date row only by whether there is one.
PageLook Comparable(PageLook look) {
  if (look.date) look.date = "";
  return look;
}

}  // namespace

std::vector<PressFaults> FaultsFromTrace(const PageTrace& trace) {
  std::vector<PressFaults> faults;
  PageLook before = trace.start;
  for (const PressTimeline& press : trace.presses) {
    faults.push_back(FaultsOfPress(before, press));
    before = press.changes.back().look;
  }
  return faults;
}

void ApplyPressFaults(const PressFaults& f, sim::SimItem& left, sim::SimItem& shown) {
  left.leave_ms = f.leave_ms;
  left.stays_ms = f.stays_ms;
  left.stays_findable = f.stays_findable;
  left.blink_ms = f.blink_ms;
  left.gap_ms = f.gap_ms;
  shown.address_ms = f.address_ms;
  shown.trash_disabled_ms = f.trash_disabled_ms;
  shown.trash_silent_ms = f.trash_silent_ms;
}

std::string ScenarioFromTrace(const PageTrace& trace) {
  std::string error;
  const auto sample = ReadScenario(SampleScenario(), error);
  std::vector<sim::SimItem> items;
  const std::size_t count = trace.presses.size() + 2;
  for (std::size_t i = 0; i < count; ++i) {
    const sim::SimItem& panel = sample->items[i % sample->items.size()];
    sim::SimItem item;
    item.video = panel.video;
    item.date_row = panel.date_row;
    item.free_storage = panel.free_storage;
    item.camera = panel.camera;
    item.exif = panel.exif;
    item.file_name = panel.file_name;
    item.megapixels = panel.megapixels;
    item.image_size = panel.image_size;
    item.source = panel.source;
    item.file_size = panel.file_size;
    // The item key the page showed for it, so that the replay's addresses name the same items.
    const PageLook* seen = i == 0                      ? &trace.start
                           : i <= trace.presses.size() ? &trace.presses[i - 1].changes.back().look
                                                       : nullptr;
    item.id = seen && seen->key ? *seen->key : "t" + std::to_string(i + 1);
    items.push_back(std::move(item));
  }
  const std::vector<PressFaults> faults = FaultsFromTrace(trace);
  for (std::size_t i = 0; i < faults.size(); ++i)
    ApplyPressFaults(faults[i], items[i], items[i + 1]);
  std::string out = "{\n \"items\": [\n";
  for (std::size_t i = 0; i < items.size(); ++i)
    out += "  " + ItemJson(items[i]) + (i + 1 < items.size() ? ",\n" : "\n");
  return out + " ]\n}\n";
}

bool SameTimeline(const PageTrace& a, const PageTrace& b, int tolerance_ms, std::string& why) {
  if (!(Comparable(a.start) == Comparable(b.start))) {
    why = "the page before the first press differs";
    return false;
  }
  if (a.presses.size() != b.presses.size()) {
    why = std::to_string(a.presses.size()) + " presses against " + std::to_string(b.presses.size());
    return false;
  }
  for (std::size_t p = 0; p < a.presses.size(); ++p) {
    const auto& ca = a.presses[p].changes;
    const auto& cb = b.presses[p].changes;
    const std::string press = "press " + std::to_string(p + 1) + ": ";
    if (ca.size() != cb.size()) {
      why = press + std::to_string(ca.size()) + " changes against " + std::to_string(cb.size());
      return false;
    }
    for (std::size_t c = 0; c < ca.size(); ++c) {
      const std::string change = press + "change " + std::to_string(c + 1) + " ";
      if (std::abs(ca[c].ms - cb[c].ms) > tolerance_ms) {
        why = change + "at " + std::to_string(ca[c].ms) + " ms against " +
              std::to_string(cb[c].ms) + " ms";
        return false;
      }
      if (!(Comparable(ca[c].look) == Comparable(cb[c].look))) {
        why = change + "sees another page";
        return false;
      }
    }
  }
  return true;
}

}  // namespace trel::simcmd
