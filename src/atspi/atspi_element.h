// The automation interface's element, element list and Invoke pattern over the presented tree.
#pragma once

#include <memory>
#include <vector>

#include "atspi/page_node.h"
#include "uia/automation.h"

namespace trel::atspi {

class AtspiElement final : public uia::Element {
 public:
  AtspiElement(std::shared_ptr<PageConnection> connection, PageNode node)
      : connection_(std::move(connection)), node_(std::move(node)) {}

  uia::Result<uia::ElementRef> FindFirst(uia::TreeScope scope,
                                         const uia::ConditionRef& condition) override;
  uia::Result<uia::ElementListRef> FindAll(uia::TreeScope scope,
                                           const uia::ConditionRef& condition) override;
  uia::Result<std::string> CurrentName() override;
  uia::Result<int32_t> CurrentControlType() override;
  uia::Result<bool> CurrentIsEnabled() override;
  uia::Result<uia::PropertyValue> GetCurrentPropertyValue(int32_t property_id) override;
  uia::Result<uia::PatternObjectRef> GetCurrentPattern(int32_t pattern_id) override;
  uia::Result<uia::RuntimeId> GetRuntimeId() override;

  const PageNode& node() const { return node_; }
  const std::shared_ptr<PageConnection>& connection() const { return connection_; }

 private:
  // The matches in tree order; the first only when `first_only`.
  uia::Result<std::vector<PageNode>> Find(uia::TreeScope scope, const uia::ConditionRef& condition,
                                          bool first_only);

  std::shared_ptr<PageConnection> connection_;
  PageNode node_;
};

// The Invoke pattern of a node that offers an action: its first action, done when invoked.
uia::InvokePatternRef ActionPatternOf(AccessibleRef accessible);

class AtspiElementArray final : public uia::ElementArray {
 public:
  explicit AtspiElementArray(std::vector<uia::ElementRef> elements)
      : elements_(std::move(elements)) {}
  uia::Result<int32_t> Length() override;
  uia::Result<uia::ElementRef> GetElement(int32_t index) override;

 private:
  std::vector<uia::ElementRef> elements_;
};

}  // namespace trel::atspi
