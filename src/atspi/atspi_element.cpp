#include "atspi/atspi_element.h"

#include "atspi/property_condition.h"
#include "atspi/role_control_type.h"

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

// The roles a search's control type allows, when it asks for one other than Pane (the type of
// every role without a closer one): the page can then pick the nodes of those roles itself.
std::optional<std::vector<AtspiRole>> RolesSearched(
    const std::vector<const PropertyCondition*>& conditions) {
  for (const PropertyCondition* condition : conditions) {
    if (condition->property_id() != uia::kControlTypePropertyId) continue;
    const auto* type = std::get_if<int32_t>(&condition->value());
    if (!type || *type == uia::kPane) return std::nullopt;
    return RolesOfControlType(*type);
  }
  return std::nullopt;
}

// Looks through the tree below a node in tree order, keeping the nodes that meet the conditions.
class TreeSearch {
 public:
  TreeSearch(PageConnection& connection, const std::vector<const PropertyCondition*>& conditions,
             bool first_only)
      : connection_(connection),
        conditions_(conditions),
        first_only_(first_only),
        roles_(RolesSearched(conditions)) {}

  // The page's nodes below `node` (its children only, unless `traverse`) of the roles searched
  // for, in tree order, picked by the page in one call: only they can match. None when the
  // search names no such roles or `node` is no page node that can pick them.
  std::optional<uia::Result<std::vector<PageNode>>> Picked(const PageNode& node, bool traverse) {
    if (!roles_ || node.level != kAccessibleLevel) return std::nullopt;
    connection_.Looked();
    auto picked = BelowWithRoles(node.accessible.get(), *roles_, traverse);
    if (!picked) return std::nullopt;
    uia::Result<std::vector<PageNode>> out{picked->status, {}};
    for (AccessibleRef& match : picked->value)
      out.value.push_back({kAccessibleLevel, std::move(match)});
    return out;
  }

  bool done() const { return first_only_ && !found.empty(); }

  // Holds `node` against the conditions; a node that went away meanwhile is no match.
  void Visit(const PageNode& node) {
    NodeReader reader(connection_, node);
    auto matched = MatchAll(conditions_, [&](int32_t id) { return reader.Read(id); });
    if (matched.ok() && matched.value) found.push_back(node);
  }

  // Visits the descendants of `node`, depth first.
  void Below(const PageNode& node, int depth) {
    if (depth > kSearchDepth) return;
    // (The page's pick goes to any depth; its tree is far shallower than the limit.)
    if (auto picked = Picked(node, true)) {
      if (!picked->ok()) return;
      for (const PageNode& match : picked->value) {
        Visit(match);
        if (done()) return;
      }
      return;
    }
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
  std::optional<std::vector<AtspiRole>> roles_;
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
    auto picked = search.Picked(node_, false);
    auto children = picked ? std::move(*picked) : ChildrenOf(*connection_, node_);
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

uia::InvokePatternRef ActionPatternOf(AccessibleRef accessible) {
  return std::make_shared<ActionInvoke>(std::move(accessible));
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
