// A look at part of the page taken at one moment: the properties the tool reads of every element
// in scope, fetched in as few calls as the platform allows, then searched and read in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uia/automation.h"
#include "uia/criteria.h"

namespace trel::uia {

// One element as the snapshot found it.
struct SnapshotNode {
  // The live element, to press it or read it again later.
  ElementRef element;
  // What a Name read gave at that moment: kOk, a failure of an element still there (E_FAIL), or
  // kElementNotAvailable for one that no longer answers. `name` is the name searches match
  // either way.
  Status name_status = kOk;
  std::string name;
  // False when the element's other properties could not be read: enabled, Invoke and the Value
  // keep their defaults; the control type, automation id and class name are still those a search
  // matches, where the platform gives them.
  bool properties_read = true;
  int32_t control_type = 0;
  RuntimeId runtime_id;
  std::string automation_id;
  std::string class_name;
  bool enabled = false;
  bool invoke_available = false;
  // The Invoke pattern as the look fetched it with the element, where the platform gives it and
  // the element offered it then: pressed with no further question. None otherwise.
  InvokePatternRef invoke;
  // The Value property's text (a web document's address); none when it gives none.
  std::optional<std::string> value;
  // The element is in the control view (what the control-view walker steps through).
  bool in_control_view = true;
  // Positions in the snapshot: the parent (-1 for the root) and the children, in order.
  int32_t parent = -1;
  std::vector<int32_t> children;

  bool Answers() const { return name_status != kElementNotAvailable; }
  bool NameRead() const { return Succeeded(name_status); }
};

// The elements in document order, the root first. A position is an index into `nodes`; -1 is
// none.
class Snapshot {
 public:
  static constexpr int32_t kNone = -1;

  std::vector<SnapshotNode> nodes;

  bool empty() const { return nodes.empty(); }
  const SnapshotNode& at(int32_t position) const {
    return nodes[static_cast<std::size_t>(position)];
  }
  // The first element after `from` in `scope` (Children or Descendants, Subtree: the element
  // itself too) that meets the criteria, as a platform search finds it.
  int32_t FindFirst(int32_t from, TreeScope scope, const Criteria& criteria) const;
  // Every such element, in document order.
  std::vector<int32_t> FindAll(int32_t from, TreeScope scope, const Criteria& criteria) const;
  // The element after `position` among its parent's children in the control view, as the
  // control-view walker steps.
  int32_t NextInControlView(int32_t position) const;
  // The element with this runtime id; none for an empty id.
  int32_t WithRuntimeId(const RuntimeId& id) const;
  // The element is `ancestor` or lies below it.
  bool Within(int32_t position, int32_t ancestor) const;

  // Appends a node under `parent` (-1 for the root) and returns its position: for the backends.
  int32_t Add(SnapshotNode node, int32_t parent);
};
using SnapshotRef = std::shared_ptr<const Snapshot>;

// Whether an element with these properties meets the criteria (blank texts and a control type of
// 0 do not count; texts compare exactly).
bool MeetsCriteria(const SnapshotNode& node, const Criteria& criteria);

// A snapshot built with the interface's single calls (a search for each element's children, each
// property read once): what a platform without a request for a whole subtree falls back on.
Result<SnapshotRef> SnapshotByCalls(Automation& automation, const ElementRef& root,
                                    TreeScope scope);

}  // namespace trel::uia
