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
  // The nodes read, each with its children's places here; read a level of the tree at a time,
  // every question of a level asked before the first answer is awaited.
  struct Entry {
    PageNode node;
    std::size_t parent = 0;
    WholeNode whole;
    std::vector<std::size_t> children;
  };
  std::vector<Entry> entries;
  const PageNode& top = own->node();
  entries.push_back({top,
                     0,
                     ReadWhole(*connection_, top,
                               [&]() -> std::optional<AtspiRole> {
                                 if (top.level != kAccessibleLevel) return std::nullopt;
                                 return ParentRole(top.accessible.get());
                               }),
                     {}});
  if (!entries[0].whole.read.Answers()) return {uia::kElementNotAvailable, nullptr};
  const bool deep = Has(scope, uia::TreeScope::Descendants);
  std::vector<std::size_t> level;
  if (deep || Has(scope, uia::TreeScope::Children)) level.push_back(0);
  // Down to the depth a search goes: the children of the start, then, for a subtree, of every
  // node that answers.
  for (int depth = 0; !level.empty(); ++depth) {
    std::vector<std::size_t> next;
    for (std::size_t parent : level) {
      auto children = ChildrenOf(*connection_, entries[parent].node);
      if (!children.ok()) continue;
      for (PageNode& child : children.value) {
        entries[parent].children.push_back(entries.size());
        next.push_back(entries.size());
        entries.push_back({std::move(child), parent, {}, {}});
      }
    }
    std::vector<std::size_t> asked;
    std::vector<AtspiAccessible*> accessibles;
    for (std::size_t at : next) {
      if (entries[at].node.level != kAccessibleLevel) continue;
      connection_->Looked();
      asked.push_back(at);
      accessibles.push_back(entries[at].node.accessible.get());
    }
    const std::vector<NodeAnswers> answers = AskAll(*connection_, accessibles);
    std::size_t answered = 0;
    level.clear();
    for (std::size_t at : next) {
      Entry& entry = entries[at];
      const std::optional<AtspiRole> parent_role = entries[entry.parent].whole.role;
      auto role_of_parent = [&] { return parent_role; };
      entry.whole =
          entry.node.level == kAccessibleLevel
              ? WholeFromAnswers(*connection_, entry.node, answers[answered++], role_of_parent)
              : ReadWhole(*connection_, entry.node, role_of_parent);
      if (deep && depth < kSearchDepth && entry.whole.read.Answers()) level.push_back(at);
    }
  }
  // In tree order, depth first.
  auto snapshot = std::make_shared<uia::Snapshot>();
  auto add = [&](auto& self, std::size_t at, int32_t parent) -> void {
    Entry& entry = entries[at];
    entry.whole.read.element = std::make_shared<AtspiElement>(connection_, entry.node);
    // A node that offers an action is pressed by it, with no question asked again.
    if (entry.whole.read.invoke_available && entry.node.level == kAccessibleLevel)
      entry.whole.read.invoke = ActionPatternOf(entry.node.accessible);
    const int32_t position = snapshot->Add(std::move(entry.whole.read), parent);
    for (std::size_t child : entry.children) self(self, child, position);
  };
  add(add, 0, uia::Snapshot::kNone);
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
