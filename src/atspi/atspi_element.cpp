#include "atspi/atspi_element.h"

#include "atspi/property_condition.h"

namespace trel::atspi {
namespace {

class ActionInvoke final : public uia::InvokePattern, public uia::PatternObject {
 public:
  explicit ActionInvoke(AccessibleRef accessible) : accessible_(std::move(accessible)) {}
  uia::Status Invoke() override { return DoFirstAction(accessible_.get()); }
  uia::InvokePatternRef AsInvokePattern() override {
    return std::make_shared<ActionInvoke>(accessible_);
  }

 private:
  AccessibleRef accessible_;
};

// Looks through the tree below a node in tree order, keeping the nodes that meet the conditions.
class TreeSearch {
 public:
  TreeSearch(PageConnection& connection, const std::vector<const PropertyCondition*>& conditions,
             bool first_only)
      : connection_(connection), conditions_(conditions), first_only_(first_only) {}

  bool done() const { return first_only_ && !found.empty(); }

  // Holds `node` against the conditions; a node that went away meanwhile is no match.
  void Visit(const PageNode& node) {
    NodeReader reader(connection_, node);
    auto matched = MatchAll(conditions_, [&](int32_t id) { return reader.Read(id); });
    if (matched.ok() && matched.value) found.push_back(node);
  }

  // Visits the descendants of `node`, depth first.
  void Below(const PageNode& node, int depth) {
    if (depth > 200) return;
    auto children = ChildrenOf(connection_, node);
    if (!children.ok()) return;
    for (const PageNode& child : children.value) {
      Visit(child);
      if (done()) return;
      Below(child, depth + 1);
      if (done()) return;
    }
  }

  std::vector<PageNode> found;

 private:
  PageConnection& connection_;
  const std::vector<const PropertyCondition*>& conditions_;
  bool first_only_;
};

bool Has(uia::TreeScope scope, uia::TreeScope part) {
  return (static_cast<int32_t>(scope) & static_cast<int32_t>(part)) != 0;
}

}  // namespace

uia::Result<std::vector<PageNode>> AtspiElement::Find(uia::TreeScope scope,
                                                      const uia::ConditionRef& condition,
                                                      bool first_only) {
  if (!condition) return {uia::kEInvalidArg, {}};
  auto conditions = FlattenCondition(*condition);
  if (!conditions) return {uia::kEInvalidArg, {}};
  // A search from an element that is gone fails, as UI Automation's does.
  if (node_.level == kAccessibleLevel) {
    auto role = RoleOf(node_.accessible.get());
    if (!role.ok()) return {role.status, {}};
  }
  TreeSearch search(*connection_, *conditions, first_only);
  if (Has(scope, uia::TreeScope::Element)) search.Visit(node_);
  if (!search.done() && Has(scope, uia::TreeScope::Descendants)) {
    search.Below(node_, 0);
  } else if (!search.done() && Has(scope, uia::TreeScope::Children)) {
    auto children = ChildrenOf(*connection_, node_);
    if (!children.ok()) return {children.status, {}};
    for (const PageNode& child : children.value) {
      search.Visit(child);
      if (search.done()) break;
    }
  }
  return {uia::kOk, std::move(search.found)};
}

uia::Result<uia::ElementRef> AtspiElement::FindFirst(uia::TreeScope scope,
                                                     const uia::ConditionRef& condition) {
  auto found = Find(scope, condition, true);
  if (!found.ok() || found.value.empty()) return {found.status, nullptr};
  return {uia::kOk, std::make_shared<AtspiElement>(connection_, found.value.front())};
}

uia::Result<uia::ElementListRef> AtspiElement::FindAll(uia::TreeScope scope,
                                                       const uia::ConditionRef& condition) {
  auto found = Find(scope, condition, false);
  if (!found.ok()) return {found.status, nullptr};
  std::vector<uia::ElementRef> elements;
  for (PageNode& node : found.value)
    elements.push_back(std::make_shared<AtspiElement>(connection_, std::move(node)));
  return {uia::kOk, std::make_shared<AtspiElementArray>(std::move(elements))};
}

uia::Result<std::string> AtspiElement::CurrentName() {
  auto value = GetCurrentPropertyValue(uia::kNamePropertyId);
  const auto* name = std::get_if<std::string>(&value.value);
  return {value.status, name ? *name : std::string()};
}

uia::Result<int32_t> AtspiElement::CurrentControlType() {
  auto value = GetCurrentPropertyValue(uia::kControlTypePropertyId);
  const auto* type = std::get_if<int32_t>(&value.value);
  return {value.status, type ? *type : 0};
}

uia::Result<bool> AtspiElement::CurrentIsEnabled() {
  if (node_.level != kAccessibleLevel) return {uia::kOk, true};
  return IsEnabled(node_.accessible.get());
}

uia::Result<uia::PropertyValue> AtspiElement::GetCurrentPropertyValue(int32_t property_id) {
  NodeReader reader(*connection_, node_);
  return reader.Read(property_id);
}

uia::Result<uia::PatternObjectRef> AtspiElement::GetCurrentPattern(int32_t pattern_id) {
  if (pattern_id != uia::kInvokePatternId || node_.level != kAccessibleLevel)
    return {uia::kOk, nullptr};
  auto available = GetCurrentPropertyValue(uia::kIsInvokePatternAvailablePropertyId);
  if (!available.ok()) return {available.status, nullptr};
  if (available.value != uia::PropertyValue(true)) return {uia::kOk, nullptr};
  return {uia::kOk, std::make_shared<ActionInvoke>(node_.accessible)};
}

uia::Result<uia::RuntimeId> AtspiElement::GetRuntimeId() {
  if (node_.level != kAccessibleLevel) return {uia::kOk, {7, node_.level}};
  auto role = RoleOf(node_.accessible.get());
  if (!role.ok()) return {role.status, {}};
  const int64_t number = PathNumber(node_.accessible.get());
  return {uia::kOk,
          {42, static_cast<int32_t>(number >> 31), static_cast<int32_t>(number & 0x7fffffff)}};
}

uia::Result<int32_t> AtspiElementArray::Length() {
  return {uia::kOk, static_cast<int32_t>(elements_.size())};
}

uia::Result<uia::ElementRef> AtspiElementArray::GetElement(int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= elements_.size())
    return {uia::kEInvalidArg, nullptr};
  return {uia::kOk, elements_[static_cast<std::size_t>(index)]};
}

}  // namespace trel::atspi
