// The browser's updates of the tree that the tool reads: the tree shows the page as of the last
// update, and the updates go out as Chromium sends them (a press's own changes shortly after the
// press, every other change of the content no sooner than a fixed time after the update before).
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "sim/sim_tree.h"

namespace trel::sim {

class SimTreeUpdates {
 public:
  // The page acts this long after a press of one of its elements (the press returns first).
  static constexpr int64_t kPageActsAfterUs = 2000;

  // `spacing_ms`: the least time from an update to the next one that carries the page's changes
  // made outside a press; `press_ms`: the time from a press to the update that carries the
  // changes the press made in its own task (more than the time the page takes to act). The page
  // as it is now counts as sent.
  SimTreeUpdates(SimTree& tree, int spacing_ms, int press_ms);
  ~SimTreeUpdates();
  SimTreeUpdates(const SimTreeUpdates&) = delete;
  SimTreeUpdates& operator=(const SimTreeUpdates&) = delete;

  // The content of the page changes at `at_us` (an element appears or goes, or changes a state
  // that the tree shows). A change of the address alone is none: it goes with the next update.
  void Changed(int64_t at_us);
  // A press of the page's at `pressed_us`: returns the time at which the page acts on it. Until
  // EndPress, every change at that time is the press's own and goes with the press's update.
  int64_t BeginPress(int64_t pressed_us);
  void EndPress();
  // The node leaves the page's content at `at_us` and stops answering at `dies_at_us`: it is found
  // until the update that carries its leaving, and answers until the one that carries its end.
  // A node already leaving keeps its times.
  void Remove(const SimNodeRef& node, int64_t at_us, int64_t dies_at_us);
  // No update goes out from `at_us` on (Edge's window is minimised) ...
  void StopAt(int64_t at_us);
  // ... until the window is shown again at `at_us`: what changed meanwhile goes out from then on.
  void Resume(int64_t at_us);
  // Sends every update that is due by now, in order.
  void Advance();

  // The time of the last update sent (the page's time that the tree shows).
  int64_t last_update_us() const { return last_us_; }
  int64_t updates_sent() const { return sent_; }

 private:
  struct Press {
    int64_t acts_at_us = 0;
    int64_t sends_at_us = 0;
  };
  struct Leaving {
    SimNodeRef node;
    int64_t at_us = 0;
  };
  // The time of the next update, or SimNode::kNever.
  int64_t NextUpdate() const;
  void Send(int64_t at_us);

  SimTree& tree_;
  int64_t spacing_us_;
  int64_t press_us_;
  int64_t last_us_;
  int64_t sent_ = 0;
  int64_t stopped_from_us_ = SimNode::kNever;
  int64_t floor_us_ = 0;  // no update before this time (the window shown again)
  int64_t acting_at_us_ = -1;
  std::set<int64_t> changes_;  // times of the changes not sent yet
  std::vector<Press> presses_;
  std::vector<Leaving> leaving_;
};

}  // namespace trel::sim
