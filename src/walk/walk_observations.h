// What the walk saw of the page and what it did to it, in order: the last events of a run, written
// beside the page's structure when the run stops in error.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "uia/automation.h"
#include "uia/snapshot.h"

namespace trel {

struct WalkContext;

// One event. Names come only from inside the viewer (an info panel's date row), and the address
// without its query.
struct WalkEvent {
  enum class Kind { Look, Address, Press, Took };
  int64_t ms = 0;  // since the walk began, by the wait clock
  Kind kind = Kind::Look;
  // A look at the viewer: its "詳細" headings, the info lists after them by the run's own numbers
  // (each list numbered from 1 as it is first seen), the date row of the list after the first
  // heading; `repeated`: how many looks after it saw the same. A look that found no viewer has
  // `headings` -1.
  int headings = 0;
  std::vector<int> lists;
  std::optional<std::string> date;
  int repeated = 0;
  // A read of the address that differed from the read before (none: the document gave none).
  std::optional<std::string> address;
  // A press of the page's ("next", "prev", "trash", "confirm", "cancel"), or what the walk took
  // the page for.
  std::string what;
  bool operator==(const WalkEvent&) const = default;
};

class WalkObservations {
 public:
  // The events kept: the last ones.
  static constexpr std::size_t kKept = 80;

  // A new walk begins now: nothing seen yet.
  void Begin(WaitTime now);
  // A look at the viewer: the headings' places and the info list after each (none for a heading
  // with no list after it), the first list's date row; a look that found no viewer: none.
  void Look(WaitTime now, const std::optional<std::vector<uia::RuntimeId>>& lists, int headings,
            std::optional<std::string> date);
  // A read of the whole address; kept only when it differs from the read before.
  void Address(WaitTime now, const std::optional<std::string>& address);
  void Press(WaitTime now, std::string_view what);
  void Took(WaitTime now, std::string what);
  // The run's number of an info list (0 for none).
  int ListNumber(const uia::RuntimeId& id);

  const std::deque<WalkEvent>& events() const { return events_; }
  // The events as a JSON array, one a line, each line after the first led by `indent`.
  std::string Json(std::string_view indent) const;

 private:
  void Add(WalkEvent event);
  int64_t Ms(WaitTime now) const;

  WaitTime begun_{};
  std::deque<WalkEvent> events_;
  std::vector<uia::RuntimeId> lists_;
  bool address_read_ = false;
  std::optional<std::string> address_;
};

// The look at the viewer, noted in the run's observations.
void NoteLook(WalkContext& w, const uia::Snapshot& look);
// A look at the viewer that found none.
void NoteNoLook(WalkContext& w);
void NotePress(WalkContext& w, std::string_view what);
void NoteTook(WalkContext& w, std::string what);

}  // namespace trel
