// The automation interface over the browser's AT-SPI tree, with Edge's window presented around the
// page document.
#pragma once

#include <functional>
#include <memory>

#include "atspi/edge_frame.h"
#include "atspi/page_connection.h"
#include "uia/automation.h"

namespace trel::atspi {

class AtspiAutomation final : public uia::Automation {
 public:
  explicit AtspiAutomation(std::shared_ptr<PageConnection> connection)
      : connection_(std::move(connection)) {}

  uia::Result<uia::ElementRef> ElementFromDesktopHandle() override;
  uia::Result<uia::TreeWalkerRef> ControlViewWalker() override;
  uia::Result<uia::ConditionRef> CreatePropertyConditionEx(int32_t property_id,
                                                           const uia::PropertyValue& value,
                                                           int32_t flags) override;
  uia::Result<uia::ConditionRef> CreatePropertyCondition(int32_t property_id,
                                                         const uia::PropertyValue& value) override;
  uia::Result<uia::ConditionRef> CreateAndCondition(const uia::ConditionRef& first,
                                                    const uia::ConditionRef& second) override;
  uia::Result<uia::ConditionRef> CreateTrueCondition() override;
  // Each property of each node read once (page_node.h), a node's children in one call.
  uia::Result<uia::SnapshotRef> TakeSnapshot(const uia::ElementRef& root,
                                             uia::TreeScope scope) override;

 private:
  std::shared_ptr<PageConnection> connection_;
};

// Makes the automation object on one connection to the accessibility bus, opened at the first
// Create; null when libatspi cannot start.
class AtspiAutomationFactory final : public uia::AutomationFactory {
 public:
  explicit AtspiAutomationFactory(EdgeFrame frame) : frame_(std::move(frame)) {}
  uia::Result<uia::AutomationRef> Create() override;
  // Every read of the tree through the connection calls `hook` first (PageConnection::OnLook).
  void OnLook(std::function<void()> hook);

 private:
  EdgeFrame frame_;
  std::function<void()> on_look_;
  std::shared_ptr<PageConnection> connection_;
};

}  // namespace trel::atspi
