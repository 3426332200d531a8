#include "sim/sim_tree.h"

#include <algorithm>
#include <atomic>

#include "sim/sim_change_watch.h"
#include "uia/snapshot.h"

namespace trel::sim {
namespace {

using uia::ConditionRef;
using uia::ElementRef;
using uia::PropertyValue;
using uia::Result;
using uia::Status;

// A condition: one property test, the AND of two conditions, or true.
struct SimCondition final : uia::Condition {
  bool always = false;
  int32_t property_id = 0;
  PropertyValue value;
  ConditionRef left;
  ConditionRef right;
};

bool Matches(const SimNode& node, const uia::Condition& condition) {
  const auto& c = static_cast<const SimCondition&>(condition);
  if (c.always) return true;
  if (c.left) return Matches(node, *c.left) && Matches(node, *c.right);
  switch (c.property_id) {
    case uia::kNamePropertyId:
      return std::get<std::string>(c.value) == node.name;
    case uia::kControlTypePropertyId:
      return std::get<int32_t>(c.value) == node.control_type;
    case uia::kAutomationIdPropertyId:
      return std::get<std::string>(c.value) == node.automation_id;
    case uia::kClassNamePropertyId:
      return std::get<std::string>(c.value) == node.class_name;
    default:
      return false;
  }
}

class SimArray final : public uia::ElementArray {
 public:
  explicit SimArray(std::vector<ElementRef> items) : items_(std::move(items)) {}
  Result<int32_t> Length() override { return {uia::kOk, static_cast<int32_t>(items_.size())}; }
  Result<ElementRef> GetElement(int32_t index) override {
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size())
      return {uia::kEInvalidArg, nullptr};
    return {uia::kOk, items_[static_cast<std::size_t>(index)]};
  }

 private:
  std::vector<ElementRef> items_;
};

class SimInvoke final : public uia::InvokePattern, public uia::PatternObject {
 public:
  SimInvoke(SimTree& tree, SimNodeRef node) : tree_(tree), node_(std::move(node)) {}
  Status Invoke() override {
    tree_.Touch();
    if (!tree_.Answers(*node_)) return uia::kElementNotAvailable;
    ++node_->invoke_count;
    if (node_->invoke_status != uia::kOk) return node_->invoke_status;
    if (node_->on_invoke) {
      auto action = node_->on_invoke;  // the action may replace the node's handler
      action();
    }
    return uia::kOk;
  }
  uia::InvokePatternRef AsInvokePattern() override {
    return std::shared_ptr<uia::InvokePattern>(std::make_shared<SimInvoke>(tree_, node_));
  }

 private:
  SimTree& tree_;
  SimNodeRef node_;
};

class SimElement final : public uia::Element {
 public:
  SimElement(SimTree& tree, SimNodeRef node) : tree_(tree), node_(std::move(node)) {}
  const SimNodeRef& node() const { return node_; }

  Result<ElementRef> FindFirst(uia::TreeScope scope, const ConditionRef& condition) override {
    tree_.Touch();
    ++tree_.find_first_calls;
    if (Status fault = tree_.TakeFindFault(); fault != uia::kOk) return {fault, nullptr};
    if (!tree_.Answers(*node_)) return {uia::kElementNotAvailable, nullptr};
    SimNodeRef found;
    Visit(*node_, scope, true, [&](const SimNodeRef& n) {
      tree_.PageRead(*n);
      if (Matches(*n, *condition)) {
        found = n;
        return false;
      }
      return true;
    });
    return {uia::kOk, found ? tree_.Wrap(found) : nullptr};
  }

  Result<uia::ElementListRef> FindAll(uia::TreeScope scope,
                                      const ConditionRef& condition) override {
    tree_.Touch();
    ++tree_.find_all_calls;
    if (Status fault = tree_.TakeFindFault(); fault != uia::kOk) return {fault, nullptr};
    if (!tree_.Answers(*node_)) return {uia::kElementNotAvailable, nullptr};
    std::vector<ElementRef> items;
    Visit(*node_, scope, true, [&](const SimNodeRef& n) {
      tree_.PageRead(*n);
      if (Matches(*n, *condition)) items.push_back(tree_.Wrap(n));
      return true;
    });
    return {uia::kOk, std::make_shared<SimArray>(std::move(items))};
  }

  Result<std::string> CurrentName() override {
    tree_.Touch();
    ++tree_.name_reads;
    if (!tree_.Answers(*node_)) return {uia::kElementNotAvailable, {}};
    const int64_t shown = tree_.ShownUs();
    if (shown >= node_->blinks_from && shown < node_->blinks_until) return {uia::kEFail, {}};
    tree_.PageRead(*node_);
    return {uia::kOk, node_->name};
  }
  Result<int32_t> CurrentControlType() override {
    if (!PropertyReadable()) return {uia::kElementNotAvailable, 0};
    return {uia::kOk, node_->control_type};
  }
  Result<bool> CurrentIsEnabled() override {
    if (!PropertyReadable()) return {uia::kElementNotAvailable, false};
    return {uia::kOk, tree_.Enabled(*node_)};
  }
  Result<PropertyValue> GetCurrentPropertyValue(int32_t property_id) override {
    if (!PropertyReadable()) return {uia::kElementNotAvailable, {}};
    switch (property_id) {
      case uia::kIsInvokePatternAvailablePropertyId:
        // A disabled button has no default action to invoke, as in Chromium.
        return {uia::kOk, PropertyValue{node_->invoke_available && tree_.Enabled(*node_)}};
      case uia::kClassNamePropertyId:
        return {uia::kOk, PropertyValue{node_->class_name}};
      case uia::kAutomationIdPropertyId:
        return {uia::kOk, PropertyValue{node_->automation_id}};
      case uia::kWindowVisualStatePropertyId:
        if (node_->visual_state) return {uia::kOk, PropertyValue{node_->visual_state()}};
        return {uia::kOk, PropertyValue{}};
      case uia::kValueValuePropertyId:
        if (node_->value) {
          if (auto text = node_->value()) return {uia::kOk, PropertyValue{*text}};
        }
        return {uia::kOk, PropertyValue{}};
      default:
        return {uia::kOk, PropertyValue{}};
    }
  }
  Result<uia::PatternObjectRef> GetCurrentPattern(int32_t pattern_id) override {
    if (!PropertyReadable()) return {uia::kElementNotAvailable, nullptr};
    if (pattern_id != uia::kInvokePatternId || !node_->invoke_available || !tree_.Enabled(*node_))
      return {uia::kOk, nullptr};
    return {uia::kOk, std::make_shared<SimInvoke>(tree_, node_)};
  }
  Result<uia::RuntimeId> GetRuntimeId() override {
    tree_.Touch();
    if (!tree_.Answers(*node_)) return {uia::kElementNotAvailable, {}};
    return {uia::kOk, uia::RuntimeId{42, node_->runtime_id}};
  }

 private:
  bool PropertyReadable() {
    tree_.Touch();
    if (node_->property_reads_fail || !tree_.Answers(*node_)) return false;
    tree_.PageRead(*node_);
    return true;
  }

  // Visits in document order; `visit` returns false to stop.
  bool Visit(const SimNode& start, uia::TreeScope scope, bool is_root,
             const std::function<bool(const SimNodeRef&)>& visit) {
    const int32_t s = static_cast<int32_t>(scope);
    for (const SimNodeRef& child : start.children) {
      ++tree_.nodes_visited;
      if (!tree_.Present(*child)) continue;
      if ((is_root && (s & 2)) || (!is_root && (s & 4))) {
        if (!visit(child)) return false;
      }
      if ((s & 4) && !Visit(*child, scope, false, visit)) return false;
    }
    return true;
  }

  SimTree& tree_;
  SimNodeRef node_;
};

class SimWalker final : public uia::TreeWalker {
 public:
  explicit SimWalker(SimTree& tree) : tree_(tree) {}
  Result<ElementRef> GetNextSiblingElement(const ElementRef& element) override {
    tree_.Touch();
    auto* sim = dynamic_cast<SimElement*>(element.get());
    if (sim == nullptr) return {uia::kEInvalidArg, nullptr};
    const SimNodeRef& node = sim->node();
    if (!tree_.Answers(*node)) return {uia::kElementNotAvailable, nullptr};
    auto parent = node->parent.lock();
    if (!parent) return {uia::kOk, nullptr};
    auto& siblings = parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), node);
    if (it == siblings.end()) return {uia::kOk, nullptr};
    for (++it; it != siblings.end(); ++it) {
      if ((*it)->in_control_view && tree_.Present(**it)) return {uia::kOk, tree_.Wrap(*it)};
    }
    return {uia::kOk, nullptr};
  }

 private:
  SimTree& tree_;
};

class SimAutomation final : public uia::Automation {
 public:
  explicit SimAutomation(SimTree& tree) : tree_(tree) {}
  Result<ElementRef> ElementFromDesktopHandle() override {
    return {uia::kOk, tree_.Wrap(tree_.desktop())};
  }
  Result<uia::TreeWalkerRef> ControlViewWalker() override {
    return {uia::kOk, std::make_shared<SimWalker>(tree_)};
  }
  Result<ConditionRef> CreatePropertyConditionEx(int32_t property_id, const PropertyValue& value,
                                                 int32_t /*flags*/) override {
    return CreatePropertyCondition(property_id, value);
  }
  Result<ConditionRef> CreatePropertyCondition(int32_t property_id,
                                               const PropertyValue& value) override {
    if (tree_.conditions_fail) return {uia::kEFail, nullptr};
    const bool wants_int = property_id == uia::kControlTypePropertyId;
    if (wants_int ? !std::holds_alternative<int32_t>(value)
                  : !std::holds_alternative<std::string>(value))
      return {uia::kEInvalidArg, nullptr};
    auto c = std::make_shared<SimCondition>();
    c->property_id = property_id;
    c->value = value;
    return {uia::kOk, c};
  }
  Result<ConditionRef> CreateAndCondition(const ConditionRef& first,
                                          const ConditionRef& second) override {
    if (tree_.conditions_fail) return {uia::kEFail, nullptr};
    if (!first || !second) return {uia::kEInvalidArg, nullptr};
    auto c = std::make_shared<SimCondition>();
    c->left = first;
    c->right = second;
    return {uia::kOk, c};
  }
  Result<ConditionRef> CreateTrueCondition() override {
    if (tree_.conditions_fail) return {uia::kEFail, nullptr};
    return {uia::kOk, SimTree::TrueCondition()};
  }
  // One call, as a cache request is: every element a search of the scope would visit, with what
  // each would have answered at this moment.
  Result<uia::SnapshotRef> TakeSnapshot(const ElementRef& root, uia::TreeScope scope) override {
    tree_.Touch();
    ++tree_.snapshot_calls;
    if (Status fault = tree_.TakeFindFault(); fault != uia::kOk) return {fault, nullptr};
    auto* sim = dynamic_cast<SimElement*>(root.get());
    if (sim == nullptr) return {uia::kEInvalidArg, nullptr};
    if (!tree_.Answers(*sim->node())) return {uia::kElementNotAvailable, nullptr};
    auto snapshot = std::make_shared<uia::Snapshot>();
    const int32_t s = static_cast<int32_t>(scope);
    auto add = [&](auto& self, const SimNodeRef& node, int32_t parent, int depth) -> void {
      tree_.PageRead(*node);
      const int32_t position = snapshot->Add(Read(node), parent);
      const bool deeper = depth == 0 ? (s & 6) != 0 : (s & 4) != 0;
      if (!deeper) return;
      for (const SimNodeRef& child : node->children) {
        if (tree_.Present(*child)) self(self, child, position, depth + 1);
      }
    };
    add(add, sim->node(), uia::Snapshot::kNone, 0);
    if (sim->node()->on_look) {
      auto hook = sim->node()->on_look;
      hook();
    }
    return {uia::kOk, snapshot};
  }
  // The browser tells of changes within the subtree as they show in the tree.
  Result<uia::ChangeWatchRef> WatchChanges(const ElementRef& root) override {
    tree_.Touch();
    auto* sim = dynamic_cast<SimElement*>(root.get());
    if (sim == nullptr) return {uia::kEInvalidArg, nullptr};
    if (!tree_.tells_changes) return {uia::kOk, nullptr};
    return {uia::kOk, WatchSimChanges(tree_, sim->node())};
  }

 private:
  // The node as a snapshot holds it. A search matches its name, control type, automation id
  // and class name whether or not it answers; what a read would give is noted beside them.
  uia::SnapshotNode Read(const SimNodeRef& node) {
    uia::SnapshotNode read;
    read.element = tree_.Wrap(node);
    read.name = node->name;
    read.control_type = node->control_type;
    read.automation_id = node->automation_id;
    read.class_name = node->class_name;
    read.in_control_view = node->in_control_view;
    const int64_t shown = tree_.ShownUs();
    const bool answers = tree_.Answers(*node);
    if (!answers) {
      read.name_status = uia::kElementNotAvailable;
    } else if (shown >= node->blinks_from && shown < node->blinks_until) {
      read.name_status = uia::kEFail;
    }
    if (answers) read.runtime_id = uia::RuntimeId{42, node->runtime_id};
    read.properties_read = answers && !node->property_reads_fail;
    if (!read.properties_read) return read;
    read.enabled = tree_.Enabled(*node);
    // A disabled button has no default action to invoke, as in Chromium.
    read.invoke_available = node->invoke_available && read.enabled;
    if (read.invoke_available) read.invoke = std::make_shared<SimInvoke>(tree_, node);
    if (node->value) read.value = node->value();
    return read;
  }

  SimTree& tree_;
};

class SimFactory final : public uia::AutomationFactory {
 public:
  explicit SimFactory(SimTree& tree) : tree_(tree) {}
  Result<uia::AutomationRef> Create() override {
    if (tree_.automation_missing) return {static_cast<Status>(0x80040154u), nullptr};
    return {uia::kOk, std::make_shared<SimAutomation>(tree_)};
  }

 private:
  SimTree& tree_;
};

void SetDeath(SimNode& node, int64_t at_us) {
  node.dies_at = std::min(node.dies_at, at_us);
  for (auto& child : node.children) SetDeath(*child, at_us);
}

}  // namespace

SimNodeRef SimNode::Add(SimNodeRef child) {
  child->parent = weak_from_this();
  if (in_page) child->in_page = true;
  children.push_back(child);
  return child;
}

SimNodeRef SimNode::Add(int32_t type, std::string child_name, std::string cls, std::string id) {
  return Add(std::make_shared<SimNode>(type, std::move(child_name), std::move(cls), std::move(id)));
}

void SimNode::Detach(int64_t dies_at_us) {
  SetDeath(*this, dies_at_us);
  if (auto p = parent.lock()) {
    auto& list = p->children;
    list.erase(std::remove(list.begin(), list.end(), shared_from_this()), list.end());
  }
  parent.reset();
}

void SimNode::RemoveChildren(int64_t dies_at_us) {
  auto old = children;
  for (auto& child : old) child->Detach(dies_at_us);
}

void SimNode::KillAt(int64_t at_us) {
  SetDeath(*this, at_us);
}

int32_t SimNode::NextRuntimeId() {
  static std::atomic<int32_t> last{0};
  return ++last;
}

SimNodeRef SimNode::MakeButton(std::function<void()> action) {
  invoke_available = true;
  on_invoke = std::move(action);
  return shared_from_this();
}

SimTree::SimTree(Clock& clock)
    : clock_(clock),
      desktop_(std::make_shared<SimNode>(uia::kPane, "デスクトップ 1", "#32769")),
      factory_(std::make_unique<SimFactory>(*this)) {}

bool SimTree::Present(const SimNode& node) const {
  const int64_t shown = ShownUs();
  return !node.HiddenAt(shown) && shown >= node.born_at && shown < node.dies_at;
}

bool SimTree::Answers(const SimNode& node) const {
  return Present(node) && ShownUs() >= node.silent_until;
}

bool SimTree::Enabled(const SimNode& node) const {
  const int64_t shown = ShownUs();
  bool enabled = node.enabled;
  for (const auto& [from, state] : node.enabled_from) {
    if (from > shown) break;
    enabled = state;
  }
  return enabled && shown >= node.disabled_until;
}

void SimNode::EnableFrom(int64_t at_us, bool state, int64_t shown_us) {
  std::erase_if(enabled_from, [at_us](const auto& entry) { return entry.first >= at_us; });
  while (enabled_from.size() > 1 && enabled_from[1].first <= shown_us)
    enabled_from.erase(enabled_from.begin());
  enabled_from.emplace_back(at_us, state);
}

void SimTree::FailFinds(int count, uia::Status status) {
  find_faults_left_ = count;
  find_fault_status_ = status;
}

uia::Status SimTree::TakeFindFault() {
  if (find_faults_left_ <= 0) return uia::kOk;
  --find_faults_left_;
  return find_fault_status_;
}

uia::ConditionRef SimTree::TrueCondition() {
  auto c = std::make_shared<SimCondition>();
  c->always = true;
  return c;
}

uia::ElementRef SimTree::Wrap(const SimNodeRef& node) {
  return std::make_shared<SimElement>(*this, node);
}

}  // namespace trel::sim
