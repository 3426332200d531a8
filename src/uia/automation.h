// The tool's own interface to the UI Automation platform: elements, lists, conditions, the
// control-view walker and the Invoke pattern, with the platform's status codes where they matter.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace trel::uia {

// Platform status codes (HRESULT values).
using Status = int32_t;
inline constexpr Status kOk = 0;
inline constexpr Status kEFail = static_cast<Status>(0x80004005u);
inline constexpr Status kEInvalidArg = static_cast<Status>(0x80070057u);
inline constexpr Status kElementNotAvailable = static_cast<Status>(0x80040201u);
inline bool Succeeded(Status s) {
  return s >= 0;
}

enum class TreeScope : int32_t { Element = 1, Children = 2, Descendants = 4, Subtree = 7 };

// Property, pattern and control type ids.
inline constexpr int32_t kControlTypePropertyId = 30003;
inline constexpr int32_t kNamePropertyId = 30005;
inline constexpr int32_t kAutomationIdPropertyId = 30011;
inline constexpr int32_t kClassNamePropertyId = 30012;
inline constexpr int32_t kIsInvokePatternAvailablePropertyId = 30031;
inline constexpr int32_t kValueValuePropertyId = 30045;
// The window pattern's visual state (VT_I4): normal, maximised or minimised.
inline constexpr int32_t kWindowVisualStatePropertyId = 30075;
inline constexpr int32_t kWindowVisualStateNormal = 0;
inline constexpr int32_t kWindowVisualStateMaximized = 1;
inline constexpr int32_t kWindowVisualStateMinimized = 2;
inline constexpr int32_t kInvokePatternId = 10000;
inline constexpr int32_t kPropertyConditionFlagsNone = 0;

inline constexpr int32_t kButton = 50000;
inline constexpr int32_t kImage = 50006;
inline constexpr int32_t kMenuBar = 50010;
inline constexpr int32_t kText = 50020;
inline constexpr int32_t kGroup = 50026;
inline constexpr int32_t kDocument = 50030;
inline constexpr int32_t kWindow = 50032;
inline constexpr int32_t kPane = 50033;
inline constexpr int32_t kHeader = 50034;

// A property value as the platform hands it over: empty, a boolean, a 32-bit integer or a text.
using PropertyValue = std::variant<std::monostate, bool, int32_t, std::string>;

class Condition {
 public:
  virtual ~Condition() = default;
};
using ConditionRef = std::shared_ptr<const Condition>;

class Element;
class ElementArray;
class Snapshot;
using SnapshotRef = std::shared_ptr<const Snapshot>;
using ElementRef = std::shared_ptr<Element>;
using ElementListRef = std::shared_ptr<ElementArray>;

class InvokePattern {
 public:
  virtual ~InvokePattern() = default;
  virtual Status Invoke() = 0;
};
using InvokePatternRef = std::shared_ptr<InvokePattern>;

// What GetCurrentPattern gives: an object that can be asked for a pattern interface.
class PatternObject {
 public:
  virtual ~PatternObject() = default;
  // The object as an Invoke pattern, or null when it is none.
  virtual InvokePatternRef AsInvokePattern() = 0;
};
using PatternObjectRef = std::shared_ptr<PatternObject>;

// An element's runtime id: the platform builds it from the page node behind the element, so the
// same node keeps its id and a new node, even one that reads the same, gets another.
using RuntimeId = std::vector<int32_t>;

// Two runtime ids name the same element (compared as the platform's CompareRuntimeIds does). An
// empty id, one that could not be read, names nothing.
inline bool SameRuntimeId(const RuntimeId& a, const RuntimeId& b) {
  return !a.empty() && a == b;
}

// A value and the status of the call that produced it.
template <class T>
struct [[nodiscard]] Result {
  Status status = kOk;
  T value{};
  bool ok() const { return Succeeded(status); }
};

// One UI Automation element. Every call may fail; a failing Name read means that the element no
// longer answers.
class Element {
 public:
  virtual ~Element() = default;
  // The first match, or a null element when there is none (status kOk).
  virtual Result<ElementRef> FindFirst(TreeScope scope, const ConditionRef& condition) = 0;
  // Every match; the list may be empty.
  virtual Result<ElementListRef> FindAll(TreeScope scope, const ConditionRef& condition) = 0;
  virtual Result<std::string> CurrentName() = 0;
  virtual Result<int32_t> CurrentControlType() = 0;
  virtual Result<bool> CurrentIsEnabled() = 0;
  virtual Result<PropertyValue> GetCurrentPropertyValue(int32_t property_id) = 0;
  // The pattern object, or null when the element offers none.
  virtual Result<PatternObjectRef> GetCurrentPattern(int32_t pattern_id) = 0;
  virtual Result<RuntimeId> GetRuntimeId() = 0;
};

class ElementArray {
 public:
  virtual ~ElementArray() = default;
  virtual Result<int32_t> Length() = 0;
  virtual Result<ElementRef> GetElement(int32_t index) = 0;
};

class TreeWalker {
 public:
  virtual ~TreeWalker() = default;
  // The next sibling, or a null element when there is none.
  virtual Result<ElementRef> GetNextSiblingElement(const ElementRef& element) = 0;
};
using TreeWalkerRef = std::shared_ptr<TreeWalker>;

// The changes within an element's subtree that the platform tells of as they happen (its
// structure, and the properties a look reads), counted in the tool's own process: reading the
// count makes no call. Watching stops with the object.
class ChangeWatch {
 public:
  virtual ~ChangeWatch() = default;
  // How many changes have been told of since the watch began.
  virtual uint64_t Changes() = 0;
};
using ChangeWatchRef = std::shared_ptr<ChangeWatch>;

// The automation object.
class Automation {
 public:
  virtual ~Automation() = default;
  // The element of the desktop window, whose children are the top-level windows.
  virtual Result<ElementRef> ElementFromDesktopHandle() = 0;
  virtual Result<TreeWalkerRef> ControlViewWalker() = 0;
  virtual Result<ConditionRef> CreatePropertyConditionEx(int32_t property_id,
                                                         const PropertyValue& value,
                                                         int32_t flags) = 0;
  virtual Result<ConditionRef> CreatePropertyCondition(int32_t property_id,
                                                       const PropertyValue& value) = 0;
  virtual Result<ConditionRef> CreateAndCondition(const ConditionRef& first,
                                                  const ConditionRef& second) = 0;
  // A condition that every element meets.
  virtual Result<ConditionRef> CreateTrueCondition() = 0;
  // The elements of `scope` (Children or Subtree) under `root`, the root always first, each with
  // the properties a look reads (snapshot.h), taken at one moment in as few calls as the platform
  // allows: by default one search and a read of each property per element; a backend that can
  // fetch a whole subtree in one request does. kElementNotAvailable when the root does not
  // answer.
  virtual Result<SnapshotRef> TakeSnapshot(const ElementRef& root, TreeScope scope);
  // Begins watching `root`'s subtree for changes; null (status kOk) when the platform tells of
  // none, and then every look is taken anew.
  virtual Result<ChangeWatchRef> WatchChanges(const ElementRef& root);
};
using AutomationRef = std::shared_ptr<Automation>;

// Creates the automation object; a null result when the platform has none.
class AutomationFactory {
 public:
  virtual ~AutomationFactory() = default;
  // A service is used through references; copying one would slice it.
  AutomationFactory(const AutomationFactory&) = delete;
  AutomationFactory& operator=(const AutomationFactory&) = delete;

 protected:
  AutomationFactory() = default;

 public:
  virtual Result<AutomationRef> Create() = 0;
};

}  // namespace trel::uia
