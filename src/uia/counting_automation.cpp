#include "uia/counting_automation.h"

#include <utility>

#include "uia/snapshot.h"

namespace trel::uia {
namespace {

class CountingElement;

// The backend's own element behind a counted one, which is what the backend is handed back.
ElementRef Inner(const ElementRef& element);
ElementRef Wrap(AutomationCalls& calls, ElementRef inner);

template <class T>
Result<T> Counted(AutomationCalls& calls, const char* kind, Result<T> result) {
  calls.Add(kind);
  return result;
}

class CountingInvoke final : public InvokePattern {
 public:
  CountingInvoke(AutomationCalls& calls, InvokePatternRef inner)
      : calls_(calls), inner_(std::move(inner)) {}
  Status Invoke() override {
    calls_.Add("Invoke");
    return inner_->Invoke();
  }

 private:
  AutomationCalls& calls_;
  InvokePatternRef inner_;
};

class CountingPatternObject final : public PatternObject {
 public:
  CountingPatternObject(AutomationCalls& calls, PatternObjectRef inner)
      : calls_(calls), inner_(std::move(inner)) {}
  InvokePatternRef AsInvokePattern() override {
    auto pattern = inner_->AsInvokePattern();
    return pattern ? std::make_shared<CountingInvoke>(calls_, std::move(pattern)) : nullptr;
  }

 private:
  AutomationCalls& calls_;
  PatternObjectRef inner_;
};

class CountingArray final : public ElementArray {
 public:
  CountingArray(AutomationCalls& calls, ElementListRef inner)
      : calls_(calls), inner_(std::move(inner)) {}
  Result<int32_t> Length() override { return Counted(calls_, "Length", inner_->Length()); }
  Result<ElementRef> GetElement(int32_t index) override {
    auto found = Counted(calls_, "GetElement", inner_->GetElement(index));
    found.value = Wrap(calls_, std::move(found.value));
    return found;
  }

 private:
  AutomationCalls& calls_;
  ElementListRef inner_;
};

class CountingElement final : public Element {
 public:
  CountingElement(AutomationCalls& calls, ElementRef inner)
      : calls_(calls), inner_(std::move(inner)) {}
  const ElementRef& inner() const { return inner_; }

  Result<ElementRef> FindFirst(TreeScope scope, const ConditionRef& condition) override {
    auto found = Counted(calls_, "FindFirst", inner_->FindFirst(scope, condition));
    found.value = Wrap(calls_, std::move(found.value));
    return found;
  }
  Result<ElementListRef> FindAll(TreeScope scope, const ConditionRef& condition) override {
    auto found = Counted(calls_, "FindAll", inner_->FindAll(scope, condition));
    if (found.value) found.value = std::make_shared<CountingArray>(calls_, std::move(found.value));
    return found;
  }
  Result<std::string> CurrentName() override {
    return Counted(calls_, "CurrentName", inner_->CurrentName());
  }
  Result<int32_t> CurrentControlType() override {
    return Counted(calls_, "CurrentControlType", inner_->CurrentControlType());
  }
  Result<bool> CurrentIsEnabled() override {
    return Counted(calls_, "CurrentIsEnabled", inner_->CurrentIsEnabled());
  }
  Result<PropertyValue> GetCurrentPropertyValue(int32_t property_id) override {
    return Counted(calls_, "GetCurrentPropertyValue", inner_->GetCurrentPropertyValue(property_id));
  }
  Result<PatternObjectRef> GetCurrentPattern(int32_t pattern_id) override {
    auto found = Counted(calls_, "GetCurrentPattern", inner_->GetCurrentPattern(pattern_id));
    if (found.value)
      found.value = std::make_shared<CountingPatternObject>(calls_, std::move(found.value));
    return found;
  }
  Result<RuntimeId> GetRuntimeId() override {
    return Counted(calls_, "GetRuntimeId", inner_->GetRuntimeId());
  }

 private:
  AutomationCalls& calls_;
  ElementRef inner_;
};

ElementRef Inner(const ElementRef& element) {
  if (const auto* counted = dynamic_cast<const CountingElement*>(element.get()))
    return counted->inner();
  return element;
}

ElementRef Wrap(AutomationCalls& calls, ElementRef inner) {
  if (!inner) return inner;
  return std::make_shared<CountingElement>(calls, std::move(inner));
}

class CountingWalker final : public TreeWalker {
 public:
  CountingWalker(AutomationCalls& calls, TreeWalkerRef inner)
      : calls_(calls), inner_(std::move(inner)) {}
  Result<ElementRef> GetNextSiblingElement(const ElementRef& element) override {
    auto found =
        Counted(calls_, "GetNextSiblingElement", inner_->GetNextSiblingElement(Inner(element)));
    found.value = Wrap(calls_, std::move(found.value));
    return found;
  }

 private:
  AutomationCalls& calls_;
  TreeWalkerRef inner_;
};

class CountingAutomation final : public Automation {
 public:
  CountingAutomation(AutomationCalls& calls, AutomationRef inner)
      : calls_(calls), inner_(std::move(inner)) {}
  Result<ElementRef> ElementFromDesktopHandle() override {
    auto found = Counted(calls_, "ElementFromDesktopHandle", inner_->ElementFromDesktopHandle());
    found.value = Wrap(calls_, std::move(found.value));
    return found;
  }
  Result<TreeWalkerRef> ControlViewWalker() override {
    auto found = Counted(calls_, "ControlViewWalker", inner_->ControlViewWalker());
    if (found.value) found.value = std::make_shared<CountingWalker>(calls_, std::move(found.value));
    return found;
  }
  Result<ConditionRef> CreatePropertyConditionEx(int32_t property_id, const PropertyValue& value,
                                                 int32_t flags) override {
    return Counted(calls_, "CreateCondition",
                   inner_->CreatePropertyConditionEx(property_id, value, flags));
  }
  Result<ConditionRef> CreatePropertyCondition(int32_t property_id,
                                               const PropertyValue& value) override {
    return Counted(calls_, "CreateCondition", inner_->CreatePropertyCondition(property_id, value));
  }
  Result<ConditionRef> CreateAndCondition(const ConditionRef& first,
                                          const ConditionRef& second) override {
    return Counted(calls_, "CreateCondition", inner_->CreateAndCondition(first, second));
  }
  Result<ConditionRef> CreateTrueCondition() override {
    return Counted(calls_, "CreateCondition", inner_->CreateTrueCondition());
  }
  Result<SnapshotRef> TakeSnapshot(const ElementRef& root, TreeScope scope) override {
    // One call of the interface, however many the backend makes beneath it.
    Result<SnapshotRef> taken = inner_->TakeSnapshot(Inner(root), scope);
    calls_.Add("TakeSnapshot");
    if (!taken.value) return taken;
    auto counted = std::make_shared<Snapshot>(*taken.value);
    for (SnapshotNode& node : counted->nodes) {
      node.element = Wrap(calls_, std::move(node.element));
      if (node.invoke)
        node.invoke = std::make_shared<CountingInvoke>(calls_, std::move(node.invoke));
    }
    return {taken.status, counted};
  }
  Result<ChangeWatchRef> WatchChanges(const ElementRef& root) override {
    return Counted(calls_, "WatchChanges", inner_->WatchChanges(Inner(root)));
  }

 private:
  AutomationCalls& calls_;
  AutomationRef inner_;
};

}  // namespace

Result<AutomationRef> CountingAutomationFactory::Create() {
  auto made = Counted(calls_, "Create", inner_.Create());
  if (made.value) made.value = std::make_shared<CountingAutomation>(calls_, std::move(made.value));
  return made;
}

}  // namespace trel::uia
