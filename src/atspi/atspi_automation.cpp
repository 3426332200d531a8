#include "atspi/atspi_automation.h"

#include <optional>
#include <vector>

#include "atspi/atspi_element.h"
#include "atspi/property_condition.h"

namespace trel::atspi {
namespace {

bool Has(uia::TreeScope scope, uia::TreeScope part) {
  return (static_cast<int32_t>(scope) & static_cast<int32_t>(part)) != 0;
}

class ControlViewWalker final : public uia::TreeWalker {
 public:
  uia::Result<uia::ElementRef> GetNextSiblingElement(const uia::ElementRef& element) override {
    auto* own = dynamic_cast<AtspiElement*>(element.get());
    if (!own) return {uia::kEInvalidArg, nullptr};
    auto next = NextInControlView(*own->connection(), own->node());
    if (!next.ok() || !next.value) return {next.status, nullptr};
    return {uia::kOk, std::make_shared<AtspiElement>(own->connection(), std::move(*next.value))};
  }
};

}  // namespace

uia::Result<uia::ElementRef> AtspiAutomation::ElementFromDesktopHandle() {
  return {uia::kOk, std::make_shared<AtspiElement>(connection_, PageNode{kDesktopLevel, {}})};
}

uia::Result<uia::TreeWalkerRef> AtspiAutomation::ControlViewWalker() {
  return {uia::kOk, std::make_shared<atspi::ControlViewWalker>()};
}

uia::Result<uia::ConditionRef> AtspiAutomation::CreatePropertyConditionEx(
    int32_t property_id, const uia::PropertyValue& value, int32_t flags) {
  // Only exact matches: the tool asks for no other.
  if (flags != uia::kPropertyConditionFlagsNone) return {uia::kEInvalidArg, nullptr};
  return CreatePropertyCondition(property_id, value);
}

uia::Result<uia::ConditionRef> AtspiAutomation::CreatePropertyCondition(
    int32_t property_id, const uia::PropertyValue& value) {
  return {uia::kOk, std::make_shared<PropertyCondition>(property_id, value)};
}

uia::Result<uia::ConditionRef> AtspiAutomation::CreateAndCondition(
    const uia::ConditionRef& first, const uia::ConditionRef& second) {
  if (!first || !second) return {uia::kEInvalidArg, nullptr};
  return {uia::kOk, std::make_shared<AndCondition>(first, second)};
}

uia::Result<uia::ConditionRef> AtspiAutomation::CreateTrueCondition() {
  return {uia::kOk, std::make_shared<TrueCondition>()};
}

uia::Result<uia::SnapshotRef> AtspiAutomation::TakeSnapshot(const uia::ElementRef& root,
                                                            uia::TreeScope scope) {
  auto* own = dynamic_cast<AtspiElement*>(root.get());
  if (!own) return {uia::kEInvalidArg, nullptr};
  auto snapshot = std::make_shared<uia::Snapshot>();
  // Beside the snapshot: each position's node and the role read of it, for its children.
  std::vector<PageNode> nodes;
  std::vector<std::optional<AtspiRole>> roles;
  auto add = [&](const PageNode& node, int32_t parent,
                 const std::function<std::optional<AtspiRole>()>& parent_role) {
    WholeNode whole = ReadWhole(*connection_, node, parent_role);
    whole.read.element = std::make_shared<AtspiElement>(connection_, node);
    const int32_t position = snapshot->Add(std::move(whole.read), parent);
    nodes.push_back(node);
    roles.push_back(whole.role);
    return position;
  };
  const PageNode& top = own->node();
  add(top, uia::Snapshot::kNone, [&]() -> std::optional<AtspiRole> {
    if (top.level != kAccessibleLevel) return std::nullopt;
    return ParentRole(top.accessible.get());
  });
  if (!snapshot->at(0).Answers()) return {uia::kElementNotAvailable, nullptr};
  const bool deep = Has(scope, uia::TreeScope::Descendants);
  if (!deep && !Has(scope, uia::TreeScope::Children)) return {uia::kOk, snapshot};
  // Depth first, in tree order, down to the depth a search goes.
  auto add_children = [&](auto& self, int32_t parent, int depth) -> void {
    auto children = ChildrenOf(*connection_, nodes[static_cast<std::size_t>(parent)]);
    if (!children.ok()) return;
    const std::optional<AtspiRole> parent_role = roles[static_cast<std::size_t>(parent)];
    for (const PageNode& child : children.value) {
      const int32_t position = add(child, parent, [&] { return parent_role; });
      if (deep && depth < kSearchDepth && snapshot->at(position).Answers())
        self(self, position, depth + 1);
    }
  };
  add_children(add_children, 0, 0);
  return {uia::kOk, snapshot};
}

uia::Result<uia::AutomationRef> AtspiAutomationFactory::Create() {
  if (!connection_) {
    connection_ = std::make_shared<PageConnection>(frame_);
    connection_->OnLook(on_look_);
  }
  if (!connection_->connected()) return {uia::kEFail, nullptr};
  return {uia::kOk, std::make_shared<AtspiAutomation>(connection_)};
}

void AtspiAutomationFactory::OnLook(std::function<void()> hook) {
  on_look_ = std::move(hook);
  if (connection_) connection_->OnLook(on_look_);
}

}  // namespace trel::atspi
