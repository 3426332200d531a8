#include "atspi/atspi_automation.h"

#include "atspi/atspi_element.h"
#include "atspi/property_condition.h"

namespace trel::atspi {
namespace {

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
