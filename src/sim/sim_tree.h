// An in-memory accessibility tree behind the automation interface, with scripted faults.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "uia/automation.h"

namespace trel::sim {

class SimTree;

// One element of the simulated tree. Times are virtual microseconds of the tree's clock.
class SimNode : public std::enable_shared_from_this<SimNode> {
 public:
  static constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

  SimNode(int32_t type, std::string node_name, std::string cls = {}, std::string id = {})
      : control_type(type),
        name(std::move(node_name)),
        class_name(std::move(cls)),
        automation_id(std::move(id)),
        runtime_id(NextRuntimeId()) {}

  int32_t control_type;
  std::string name;
  std::string class_name;
  std::string automation_id;
  // Unique to this node, as a page node's id is: a node built anew gets another one.
  int32_t runtime_id;

  bool enabled = true;
  int64_t disabled_until = 0;  // not enabled before this time
  // The enabled state the page gave the element from each time on, in time order; `enabled`
  // before the first. A lagging tree shows the state as of its last update.
  std::vector<std::pair<int64_t, bool>> enabled_from;
  // The page gives the element this state from `at_us` on, in place of any it planned from then;
  // what a tree showing `shown_us` or later can no longer show is dropped.
  void EnableFrom(int64_t at_us, bool state, int64_t shown_us);
  bool invoke_available = false;
  uia::Status invoke_status = uia::kOk;
  std::function<void()> on_invoke;
  int64_t invoke_count = 0;

  // Lifetime: present from born_at, answering until dies_at; silent (Name read fails) before
  // silent_until; hidden nodes are neither found nor answer.
  int64_t born_at = 0;
  int64_t dies_at = kNever;
  int64_t silent_until = 0;
  // Name reads fail with E_FAIL from blinks_from until this time (a read that fails on an element
  // still there).
  int64_t blinks_from = 0;
  int64_t blinks_until = 0;
  bool hidden = false;
  // Hidden as well from hidden_from until hidden_until, in the page's time that the tree shows
  // (a page that hides its content behind a dialog does so in the update that brings the dialog).
  int64_t hidden_from = kNever;
  int64_t hidden_until = kNever;
  bool in_control_view = true;

  // Hidden at `at_us` of the page's time, by either flag.
  bool HiddenAt(int64_t at_us) const {
    return hidden || (at_us >= hidden_from && at_us < hidden_until);
  }
  // Called after every look (snapshot) taken with this node as its root.
  std::function<void()> on_look;
  // The Value property (a web document's address), asked at each read; none: no text.
  std::function<std::optional<std::string>()> value;
  // Fails every read of a property other than Name (a provider that breaks mid-call).
  bool property_reads_fail = false;
  // A window's visual state (the window pattern's), asked at each read; none: no window pattern.
  std::function<int32_t()> visual_state;
  // An element of the web page (not the browser's own window and panes); the children added to
  // it are too.
  bool in_page = false;

  std::weak_ptr<SimNode> parent;
  std::vector<std::shared_ptr<SimNode>> children;

  // Appends a child and returns it.
  std::shared_ptr<SimNode> Add(std::shared_ptr<SimNode> child);
  std::shared_ptr<SimNode> Add(int32_t control_type, std::string name, std::string class_name = {},
                               std::string automation_id = {});
  // Takes this node out of its parent; it and its subtree stop answering at `dies_at_us`.
  void Detach(int64_t dies_at_us);
  void RemoveChildren(int64_t dies_at_us);
  // Makes this node and its subtree stop answering at `at_us` (they stay in the tree).
  void KillAt(int64_t at_us);
  // A button: offers Invoke and runs `action` when invoked.
  std::shared_ptr<SimNode> MakeButton(std::function<void()> action = {});

 private:
  static int32_t NextRuntimeId();
};
using SimNodeRef = std::shared_ptr<SimNode>;

// The tree, its clock and the faults of the automation calls.
class SimTree {
 public:
  // Element times are read from `clock` (WaitClock, microseconds).
  explicit SimTree(Clock& clock);

  Clock& clock() { return clock_; }
  int64_t NowUs() const { return clock_.WaitClock().time_since_epoch().count(); }
  // The page's time that the tree shows: set by a browser whose tree lags the page (the time of
  // its last update); none: the tree shows the page as it is now.
  std::optional<int64_t> shown_at_us;
  int64_t ShownUs() const { return shown_at_us ? *shown_at_us : NowUs(); }
  const SimNodeRef& desktop() const { return desktop_; }

  bool Present(const SimNode& node) const;  // can be found
  bool Answers(const SimNode& node) const;  // answers a Name read
  bool Enabled(const SimNode& node) const;

  // The next `count` FindFirst/FindAll calls fail with `status`.
  void FailFinds(int count, uia::Status status);
  // Creating conditions fails from now on (a broken automation object).
  bool conditions_fail = false;
  // The automation object cannot be created.
  bool automation_missing = false;

  int64_t find_first_calls = 0;
  int64_t find_all_calls = 0;
  int64_t name_reads = 0;
  int64_t snapshot_calls = 0;
  int64_t nodes_visited = 0;

  uia::AutomationFactory& factory() { return *factory_; }
  // A condition that every element meets (the platform's CreateTrueCondition).
  static uia::ConditionRef TrueCondition();
  // Wraps a node as an element of the interface (for tests).
  uia::ElementRef Wrap(const SimNodeRef& node);

  // Takes one scripted find failure, or kOk.
  uia::Status TakeFindFault();
  bool FindFaultPending() const { return find_faults_left_ > 0; }
  // The browser tells of the changes within a watched subtree (sim_change_watch.h); false: it
  // tells of none, and every look is taken anew. It tells of each change this long after the
  // tree shows it (a platform's events come on a thread of their own, after the change), and
  // loses one change in every `changes_lost_every` (0: none).
  bool tells_changes = true;
  int64_t changes_told_late_us = 0;
  int changes_lost_every = 0;

  // Called before every call into the tree, so that a page can carry out what was due by now.
  std::function<void()> on_access;
  void Touch() {
    if (on_access) on_access();
  }
  // Called when a property of an element of the web page is read, a search's test of one
  // included.
  std::function<void()> on_page_read;
  int64_t page_reads = 0;
  void PageRead(const SimNode& node) {
    if (!node.in_page) return;
    ++page_reads;
    if (on_page_read) on_page_read();
  }

 private:
  Clock& clock_;
  SimNodeRef desktop_;
  int find_faults_left_ = 0;
  uia::Status find_fault_status_ = uia::kOk;
  std::unique_ptr<uia::AutomationFactory> factory_;
};

}  // namespace trel::sim
