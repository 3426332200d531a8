#include "win32/com_snapshot.h"

// clang-format off
#include <windows.h>
#include <ole2.h>
#include <uiautomationclient.h>
// clang-format on

#include <optional>
#include <string>

#include "uia/snapshot.h"
#include "win32/com_automation.h"
#include "win32/com_runtime_id.h"
#include "win32/wide_text.h"

namespace trel::win32 {
namespace {

using uia::Result;
using uia::Status;

// What a look reads of every element, in the order the request names them.
constexpr PROPERTYID kCachedProperties[] = {UIA_NamePropertyId,
                                            UIA_ControlTypePropertyId,
                                            UIA_RuntimeIdPropertyId,
                                            UIA_AutomationIdPropertyId,
                                            UIA_ClassNamePropertyId,
                                            UIA_IsEnabledPropertyId,
                                            UIA_IsInvokePatternAvailablePropertyId,
                                            UIA_ValueValuePropertyId,
                                            UIA_IsControlElementPropertyId};

bool Has(int32_t scope, uia::TreeScope part) {
  return (scope & static_cast<int32_t>(part)) != 0;
}

// One cached property: the status of its read and the value (VT_EMPTY when it failed).
struct Cached {
  HRESULT status = S_OK;
  Variant value;
};

void ReadCached(IUIAutomationElement* element, PROPERTYID id, Cached& out) {
  out.status = element->GetCachedPropertyValue(id, out.value.Put());
}

std::optional<std::string> TextOf(const Cached& cached) {
  const VARIANT& v = cached.value.Get();
  if (FAILED(cached.status) || v.vt != VT_BSTR) return std::nullopt;
  return Utf8(std::wstring_view(v.bstrVal ? v.bstrVal : L"", SysStringLen(v.bstrVal)));
}

// A property the element does not support comes back as another type (the platform's "not
// supported" value): the default.
bool BoolOf(const Cached& cached, bool fallback) {
  const VARIANT& v = cached.value.Get();
  if (FAILED(cached.status) || v.vt != VT_BOOL) return fallback;
  return v.boolVal != VARIANT_FALSE;
}

int32_t IntOf(const Cached& cached) {
  const VARIANT& v = cached.value.Get();
  if (FAILED(cached.status) || v.vt != VT_I4) return 0;
  return static_cast<int32_t>(v.lVal);
}

// The properties of one cached element, as a look at that moment would have read them.
uia::SnapshotNode ReadNode(IUIAutomationElement* element) {
  uia::SnapshotNode node;
  node.element = WrapElement(element);
  Cached control;
  ReadCached(element, UIA_IsControlElementPropertyId, control);
  node.in_control_view = BoolOf(control, true);
  Cached name;
  ReadCached(element, UIA_NamePropertyId, name);
  node.name_status = name.status;
  node.name = TextOf(name).value_or("");
  if (!node.Answers()) {
    node.properties_read = false;
    return node;
  }
  Cached id;
  ReadCached(element, UIA_RuntimeIdPropertyId, id);
  if (SUCCEEDED(id.status) && id.value.Get().vt == (VT_ARRAY | VT_I4)) {
    if (auto read = RuntimeIdFrom(id.value.Get().parray); read.ok()) node.runtime_id = read.value;
  }
  Cached type, automation_id, class_name, enabled, invoke, value;
  ReadCached(element, UIA_ControlTypePropertyId, type);
  ReadCached(element, UIA_AutomationIdPropertyId, automation_id);
  ReadCached(element, UIA_ClassNamePropertyId, class_name);
  ReadCached(element, UIA_IsEnabledPropertyId, enabled);
  ReadCached(element, UIA_IsInvokePatternAvailablePropertyId, invoke);
  ReadCached(element, UIA_ValueValuePropertyId, value);
  node.properties_read = SUCCEEDED(type.status) && SUCCEEDED(automation_id.status) &&
                         SUCCEEDED(class_name.status) && SUCCEEDED(enabled.status) &&
                         SUCCEEDED(invoke.status) && SUCCEEDED(value.status);
  node.control_type = IntOf(type);
  node.automation_id = TextOf(automation_id).value_or("");
  node.class_name = TextOf(class_name).value_or("");
  node.enabled = BoolOf(enabled, false);
  node.invoke_available = BoolOf(invoke, false);
  node.value = TextOf(value);
  // The request cached the Invoke pattern too: an element that offers it is pressed with it.
  if (node.invoke_available) {
    ComPtr<IUnknown> pattern;
    if (SUCCEEDED(element->GetCachedPattern(UIA_InvokePatternId, pattern.Put())) && pattern)
      node.invoke = WrapInvokePattern(pattern.Get());
  }
  return node;
}

// Adds `element` under `parent` and, where the request cached them, its children and theirs, in
// document order. A failed read of cached children fails the whole look.
HRESULT AddCached(uia::Snapshot& snapshot, IUIAutomationElement* element, int32_t parent, int depth,
                  int32_t scope) {
  const int32_t position = snapshot.Add(ReadNode(element), parent);
  const bool cached_children =
      depth == 0 ? Has(scope, uia::TreeScope::Children) || Has(scope, uia::TreeScope::Descendants)
                 : Has(scope, uia::TreeScope::Descendants);
  if (!cached_children) return S_OK;
  ComPtr<IUIAutomationElementArray> children;
  const HRESULT hr = element->GetCachedChildren(children.Put());
  if (FAILED(hr)) return hr;
  if (!children) return S_OK;  // the platform gives no array when there are no children
  int length = 0;
  if (const HRESULT counted = children->get_Length(&length); FAILED(counted)) return counted;
  for (int i = 0; i < length; ++i) {
    ComPtr<IUIAutomationElement> child;
    const HRESULT got = children->GetElement(i, child.Put());
    if (FAILED(got) || !child) return FAILED(got) ? got : E_POINTER;
    if (const HRESULT added = AddCached(snapshot, child.Get(), position, depth + 1, scope);
        FAILED(added))
      return added;
  }
  return S_OK;
}

}  // namespace

ComSnapshotRequest::ComSnapshotRequest(ComPtr<IUIAutomation> automation)
    : automation_(std::move(automation)) {}

ComSnapshotRequest::~ComSnapshotRequest() = default;

HRESULT ComSnapshotRequest::Prepare() {
  if (request_) return S_OK;
  ComPtr<IUIAutomationCacheRequest> request;
  HRESULT hr = automation_->CreateCacheRequest(request.Put());
  if (FAILED(hr) || !request) return FAILED(hr) ? hr : E_POINTER;
  for (PROPERTYID id : kCachedProperties) {
    if (hr = request->AddProperty(id); FAILED(hr)) return hr;
  }
  if (hr = request->AddPattern(UIA_InvokePatternId); FAILED(hr)) return hr;
  // A search (FindFirst, FindAll) visits the raw view; a cache request caches the control view
  // unless told otherwise, which would leave out what a search finds.
  ComPtr<IUIAutomationCondition> raw;
  hr = automation_->get_RawViewCondition(raw.Put());
  if (FAILED(hr) || !raw) return FAILED(hr) ? hr : E_POINTER;
  if (hr = request->put_TreeFilter(raw.Get()); FAILED(hr)) return hr;
  // Full references: an element of the snapshot can still be pressed and read again.
  if (hr = request->put_AutomationElementMode(AutomationElementMode_Full); FAILED(hr)) return hr;
  request_ = std::move(request);
  scope_ = 0;
  return S_OK;
}

Result<uia::SnapshotRef> ComSnapshotRequest::Take(IUIAutomationElement* root,
                                                  uia::TreeScope scope) {
  if (root == nullptr) return {E_INVALIDARG, nullptr};
  const auto asked = static_cast<int32_t>(scope);
  if (asked < 1 || asked > 7) return {E_INVALIDARG, nullptr};
  if (const HRESULT hr = Prepare(); FAILED(hr)) return {hr, nullptr};
  // The root always comes first, with its own properties.
  const int32_t cached = asked | static_cast<int32_t>(uia::TreeScope::Element);
  if (cached != scope_) {
    const HRESULT hr = request_->put_TreeScope(static_cast<::TreeScope>(cached));
    if (FAILED(hr)) return {hr, nullptr};
    scope_ = cached;
  }
  ComPtr<IUIAutomationElement> updated;
  const HRESULT hr = root->BuildUpdatedCache(request_.Get(), updated.Put());
  if (FAILED(hr)) return {hr, nullptr};
  if (!updated) return {E_POINTER, nullptr};
  auto snapshot = std::make_shared<uia::Snapshot>();
  if (const HRESULT read = AddCached(*snapshot, updated.Get(), uia::Snapshot::kNone, 0, asked);
      FAILED(read))
    return {read, nullptr};
  if (!snapshot->at(0).Answers()) return {uia::kElementNotAvailable, nullptr};
  return {S_OK, snapshot};
}

}  // namespace trel::win32
