// The automation interface on the COM UI Automation client (CUIAutomation8, or CUIAutomation
// where that class is missing).
#pragma once

#include <memory>

#include "uia/automation.h"

struct IUIAutomation;
struct IUIAutomationElement;
struct IUIAutomationElementArray;
struct IUIAutomationCondition;
struct IUnknown;

namespace trel::win32 {

// Creates the automation object on the calling thread, which must have COM initialised
// (ComApartment).
class ComAutomationFactory final : public uia::AutomationFactory {
 public:
  uia::Result<uia::AutomationRef> Create() override;
};

// Wraps platform objects for the tool (and for tests with objects of their own); takes a
// reference of its own.
uia::AutomationRef WrapAutomation(IUIAutomation* automation);
uia::ElementRef WrapElement(IUIAutomationElement* element);
uia::ElementListRef WrapElementArray(IUIAutomationElementArray* array);
uia::ConditionRef WrapCondition(IUIAutomationCondition* condition);
// A pattern object as the platform gives it; none when it is not the Invoke pattern.
uia::InvokePatternRef WrapInvokePattern(IUnknown* pattern);

// COM initialised on this thread for the object's lifetime.
class ComApartment {
 public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

}  // namespace trel::win32
