// The simulated page's timing faults that reproduce a recorded trace, and the scenario that
// replays it.
#pragma once

#include <string>
#include <vector>

#include "sim/sim_edge.h"
#include "walk/page_trace.h"

namespace trel::simcmd {

// What one press of a trace shows of the page's timing: the faults of the item left (leave,
// stays, stays findable, blink, gap) and of the item shown next (address timing, trash button).
struct PressFaults {
  int leave_ms = 0;
  int stays_ms = 0;
  bool stays_findable = false;
  int blink_ms = 0;
  int gap_ms = 0;
  int address_ms = 0;
  int trash_disabled_ms = 0;
  int trash_silent_ms = 0;
};

// The faults of each press of the trace, in order.
std::vector<PressFaults> FaultsFromTrace(const PageTrace& trace);

// Gives `left` the faults of an item the viewer leaves and `shown` those of the item it shows
// next.
void ApplyPressFaults(const PressFaults& faults, sim::SimItem& left, sim::SimItem& shown);

// A scenario's JSON text: one item per press and one after them, each with the built-in
// sample's panel (taken in turn) and the recorded item key as its id, carrying the faults.
std::string ScenarioFromTrace(const PageTrace& trace);

// Whether two traces show the same timeline: the same changes in the same order, each within
// `tolerance_ms`, looks compared on all but the date row's text (only whether there is one).
// On a difference, `why` says where.
bool SameTimeline(const PageTrace& a, const PageTrace& b, int tolerance_ms, std::string& why);

}  // namespace trel::simcmd
