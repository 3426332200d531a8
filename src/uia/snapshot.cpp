#include "uia/snapshot.h"

#include <algorithm>

#include "common/text.h"

namespace trel::uia {
namespace {

bool Counts(const std::string& criterion) {
  return !Trim(criterion).empty();
}

bool InScope(int32_t depth, TreeScope scope) {
  const auto s = static_cast<int32_t>(scope);
  if (depth == 0) return (s & static_cast<int32_t>(TreeScope::Element)) != 0;
  if (depth == 1) return (s & static_cast<int32_t>(TreeScope::Children)) != 0;
  return (s & static_cast<int32_t>(TreeScope::Descendants)) != 0;
}

template <class Visit>
bool VisitScope(const Snapshot& snapshot, int32_t position, int32_t depth, TreeScope scope,
                Visit& visit) {
  if (InScope(depth, scope) && !visit(position)) return false;
  const auto s = static_cast<int32_t>(scope);
  const bool deeper = depth == 0 ? (s & (static_cast<int32_t>(TreeScope::Children) |
                                         static_cast<int32_t>(TreeScope::Descendants))) != 0
                                 : (s & static_cast<int32_t>(TreeScope::Descendants)) != 0;
  if (!deeper) return true;
  for (int32_t child : snapshot.at(position).children) {
    if (!VisitScope(snapshot, child, depth + 1, scope, visit)) return false;
  }
  return true;
}

template <class T>
T ValueOr(const PropertyValue& value, T fallback) {
  if (const T* held = std::get_if<T>(&value)) return *held;
  return fallback;
}

}  // namespace

bool MeetsCriteria(const SnapshotNode& node, const Criteria& criteria) {
  if (Counts(criteria.name) && node.name != criteria.name) return false;
  if (criteria.control_type != 0 && node.control_type != criteria.control_type) return false;
  if (Counts(criteria.automation_id) && node.automation_id != criteria.automation_id) return false;
  if (Counts(criteria.class_name) && node.class_name != criteria.class_name) return false;
  return true;
}

int32_t Snapshot::FindFirst(int32_t from, TreeScope scope, const Criteria& criteria) const {
  int32_t found = kNone;
  if (from < 0 || static_cast<std::size_t>(from) >= nodes.size()) return found;
  auto visit = [&](int32_t position) {
    if (!MeetsCriteria(at(position), criteria)) return true;
    found = position;
    return false;
  };
  VisitScope(*this, from, 0, scope, visit);
  return found;
}

std::vector<int32_t> Snapshot::FindAll(int32_t from, TreeScope scope,
                                       const Criteria& criteria) const {
  std::vector<int32_t> found;
  if (from < 0 || static_cast<std::size_t>(from) >= nodes.size()) return found;
  auto visit = [&](int32_t position) {
    if (MeetsCriteria(at(position), criteria)) found.push_back(position);
    return true;
  };
  VisitScope(*this, from, 0, scope, visit);
  return found;
}

int32_t Snapshot::NextInControlView(int32_t position) const {
  if (position < 0 || static_cast<std::size_t>(position) >= nodes.size()) return kNone;
  const int32_t parent = at(position).parent;
  if (parent == kNone) return kNone;
  const auto& siblings = at(parent).children;
  auto it = std::find(siblings.begin(), siblings.end(), position);
  if (it == siblings.end()) return kNone;
  for (++it; it != siblings.end(); ++it) {
    if (at(*it).in_control_view) return *it;
  }
  return kNone;
}

int32_t Snapshot::WithRuntimeId(const RuntimeId& id) const {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (SameRuntimeId(nodes[i].runtime_id, id)) return static_cast<int32_t>(i);
  }
  return kNone;
}

bool Snapshot::Within(int32_t position, int32_t ancestor) const {
  while (position != kNone) {
    if (position == ancestor) return true;
    position = at(position).parent;
  }
  return false;
}

int32_t Snapshot::Add(SnapshotNode node, int32_t parent) {
  const auto position = static_cast<int32_t>(nodes.size());
  node.parent = parent;
  node.children.clear();
  nodes.push_back(std::move(node));
  if (parent != kNone) nodes[static_cast<std::size_t>(parent)].children.push_back(position);
  return position;
}

Result<SnapshotRef> SnapshotByCalls(Automation& automation, const ElementRef& root,
                                    TreeScope scope) {
  if (!root) return {kEInvalidArg, nullptr};
  auto all = automation.CreateTrueCondition();
  if (!all.ok() || !all.value) return {all.ok() ? kEFail : all.status, nullptr};
  auto snapshot = std::make_shared<Snapshot>();
  auto read = [](const ElementRef& element) {
    SnapshotNode node;
    node.element = element;
    auto name = element->CurrentName();
    node.name_status = name.status;
    node.name = name.value;
    if (!node.Answers()) {
      node.properties_read = false;
      return node;
    }
    auto type = element->CurrentControlType();
    node.properties_read = type.ok();
    node.control_type = type.value;
    if (auto id = element->GetRuntimeId(); id.ok()) node.runtime_id = id.value;
    auto automation_id = element->GetCurrentPropertyValue(kAutomationIdPropertyId);
    auto class_name = element->GetCurrentPropertyValue(kClassNamePropertyId);
    auto enabled = element->CurrentIsEnabled();
    auto invoke = element->GetCurrentPropertyValue(kIsInvokePatternAvailablePropertyId);
    auto value = element->GetCurrentPropertyValue(kValueValuePropertyId);
    node.properties_read = node.properties_read && automation_id.ok() && class_name.ok() &&
                           enabled.ok() && invoke.ok() && value.ok();
    node.automation_id = ValueOr<std::string>(automation_id.value, {});
    node.class_name = ValueOr<std::string>(class_name.value, {});
    node.enabled = enabled.ok() && enabled.value;
    node.invoke_available = ValueOr<bool>(invoke.value, false);
    if (const auto* text = std::get_if<std::string>(&value.value)) node.value = *text;
    return node;
  };
  SnapshotNode top = read(root);
  if (!top.Answers()) return {kElementNotAvailable, nullptr};
  snapshot->Add(std::move(top), Snapshot::kNone);
  const bool deep = (static_cast<int32_t>(scope) & static_cast<int32_t>(TreeScope::Descendants));
  // The children of `parent`, and theirs in turn when `again`, in document order.
  auto add_children = [&](auto& self, int32_t parent, bool again) -> void {
    const ElementRef element = snapshot->at(parent).element;
    auto children = element->FindAll(TreeScope::Children, all.value);
    if (!children.ok() || !children.value) return;
    auto count = children.value->Length();
    for (int32_t i = 0; count.ok() && i < count.value; ++i) {
      auto child = children.value->GetElement(i);
      if (!child.ok() || !child.value) continue;
      SnapshotNode node = read(child.value);
      const bool answers = node.Answers();
      const int32_t position = snapshot->Add(std::move(node), parent);
      if (again && answers) self(self, position, deep);
    }
  };
  add_children(add_children, 0, deep);
  return {kOk, snapshot};
}

Result<SnapshotRef> Automation::TakeSnapshot(const ElementRef& root, TreeScope scope) {
  return SnapshotByCalls(*this, root, scope);
}

Result<ChangeWatchRef> Automation::WatchChanges(const ElementRef& /*root*/) {
  return {kOk, nullptr};
}

}  // namespace trel::uia
