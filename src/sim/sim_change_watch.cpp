#include "sim/sim_change_watch.h"

#include <deque>
#include <string>
#include <vector>

namespace trel::sim {
namespace {

// What a look reads of one element, as the tree shows it now.
struct Seen {
  int32_t depth = 0;
  int32_t runtime_id = 0;
  int32_t control_type = 0;
  std::string name;
  std::string class_name;
  std::string automation_id;
  bool answers = false;
  bool blinks = false;
  bool properties_read = false;
  bool enabled = false;
  bool invoke = false;
  bool has_value = false;
  bool in_control_view = true;
  bool operator==(const Seen&) const = default;
};

class SimChangeWatch final : public uia::ChangeWatch {
 public:
  SimChangeWatch(SimTree& tree, SimNodeRef root) : tree_(tree), root_(std::move(root)) {
    seen_ = SeenNow();
  }
  uint64_t Changes() override {
    tree_.Touch();
    const int64_t now_us = tree_.NowUs();
    std::vector<Seen> now = SeenNow();
    // A pending failure of the tree's searches is a page rebuilding, told of at once.
    if (tree_.FindFaultPending()) ++told_;
    if (now != seen_) {
      ++found_;
      const bool lost = tree_.changes_lost_every > 0 && found_ % tree_.changes_lost_every == 0;
      if (!lost) due_.push_back(now_us + tree_.changes_told_late_us);
    }
    seen_ = std::move(now);
    while (!due_.empty() && due_.front() <= now_us) {
      ++told_;
      due_.pop_front();
    }
    return told_;
  }

 private:
  std::vector<Seen> SeenNow() const {
    std::vector<Seen> seen;
    if (!tree_.Present(*root_)) return seen;
    auto add = [&](auto& self, const SimNode& node, int32_t depth) -> void {
      Seen s;
      s.depth = depth;
      s.runtime_id = node.runtime_id;
      s.control_type = node.control_type;
      s.name = node.name;
      s.class_name = node.class_name;
      s.automation_id = node.automation_id;
      s.answers = tree_.Answers(node);
      const int64_t shown = tree_.ShownUs();
      s.blinks = shown >= node.blinks_from && shown < node.blinks_until;
      s.properties_read = s.answers && !node.property_reads_fail;
      s.enabled = tree_.Enabled(node);
      s.invoke = node.invoke_available;
      s.has_value = static_cast<bool>(node.value);
      s.in_control_view = node.in_control_view;
      seen.push_back(std::move(s));
      for (const SimNodeRef& child : node.children) {
        if (tree_.Present(*child)) self(self, *child, depth + 1);
      }
    };
    add(add, *root_, 0);
    return seen;
  }

  SimTree& tree_;
  SimNodeRef root_;
  std::vector<Seen> seen_;
  // The changes found so far, those told of, and when each one still untold is due.
  uint64_t found_ = 0;
  uint64_t told_ = 0;
  std::deque<int64_t> due_;
};

}  // namespace

uia::ChangeWatchRef WatchSimChanges(SimTree& tree, SimNodeRef root) {
  return std::make_shared<SimChangeWatch>(tree, std::move(root));
}

}  // namespace trel::sim
