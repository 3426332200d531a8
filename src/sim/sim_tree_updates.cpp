#include "sim/sim_tree_updates.h"

#include <algorithm>

namespace trel::sim {

SimTreeUpdates::SimTreeUpdates(SimTree& tree, int spacing_ms, int press_ms)
    : tree_(tree),
      spacing_us_(static_cast<int64_t>(spacing_ms) * 1000),
      press_us_(std::max<int64_t>(static_cast<int64_t>(press_ms) * 1000, kPageActsAfterUs + 1)),
      last_us_(tree.NowUs()) {
  tree_.shown_at_us = last_us_;
}

SimTreeUpdates::~SimTreeUpdates() {
  tree_.shown_at_us.reset();
}

void SimTreeUpdates::Changed(int64_t at_us) {
  // A change that the tree shows already needs no update.
  if (at_us == SimNode::kNever || at_us <= last_us_) return;
  if (acting_at_us_ >= 0 && at_us <= acting_at_us_) return;  // goes with the press's update
  changes_.insert(at_us);
}

int64_t SimTreeUpdates::BeginPress(int64_t pressed_us) {
  acting_at_us_ = pressed_us + kPageActsAfterUs;
  presses_.push_back({acting_at_us_, pressed_us + press_us_});
  return acting_at_us_;
}

void SimTreeUpdates::EndPress() {
  acting_at_us_ = -1;
}

void SimTreeUpdates::Remove(const SimNodeRef& node, int64_t at_us, int64_t dies_at_us) {
  for (const Leaving& l : leaving_) {
    if (l.node == node) return;
  }
  node->KillAt(dies_at_us);
  Changed(dies_at_us);
  if (at_us <= last_us_) {
    node->Detach(node->dies_at);
    return;
  }
  leaving_.push_back({node, at_us});
  Changed(at_us);
}

void SimTreeUpdates::StopAt(int64_t at_us) {
  stopped_from_us_ = at_us;
}

void SimTreeUpdates::Resume(int64_t at_us) {
  stopped_from_us_ = SimNode::kNever;
  floor_us_ = at_us;
  Changed(at_us);
}

int64_t SimTreeUpdates::NextUpdate() const {
  int64_t next = SimNode::kNever;
  for (const Press& p : presses_) next = std::min(next, p.sends_at_us);
  if (!changes_.empty()) next = std::min(next, std::max(*changes_.begin(), last_us_ + spacing_us_));
  if (next == SimNode::kNever) return next;
  return std::max({next, floor_us_, last_us_ + 1});
}

void SimTreeUpdates::Send(int64_t at_us) {
  last_us_ = at_us;
  ++sent_;
  changes_.erase(changes_.begin(), changes_.upper_bound(at_us));
  std::erase_if(presses_, [at_us](const Press& p) { return p.acts_at_us <= at_us; });
  for (auto it = leaving_.begin(); it != leaving_.end();) {
    if (it->at_us > at_us) {
      ++it;
      continue;
    }
    it->node->Detach(it->node->dies_at);
    it = leaving_.erase(it);
  }
}

void SimTreeUpdates::Advance() {
  const int64_t now = tree_.NowUs();
  while (true) {
    const int64_t next = NextUpdate();
    if (next > now || next >= stopped_from_us_) break;
    Send(next);
  }
  tree_.shown_at_us = last_us_;
}

}  // namespace trel::sim
