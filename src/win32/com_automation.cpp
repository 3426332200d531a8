#include "win32/com_automation.h"

// clang-format off
#include <initguid.h>
#include <windows.h>
#include <ole2.h>
#include <uiautomationclient.h>
// clang-format on

#include "win32/com_change_watch.h"
#include "win32/com_ptr.h"
#include "win32/com_runtime_id.h"
#include "win32/com_snapshot.h"
#include "win32/wide_text.h"

// The Invoke pattern, which some SDK headers leave undeclared.
#ifndef __IUIAutomationInvokePattern_INTERFACE_DEFINED__
#define __IUIAutomationInvokePattern_INTERFACE_DEFINED__
struct IUIAutomationInvokePattern : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};
#endif

namespace trel::win32 {
namespace {

using uia::Result;
using uia::Status;

const IID kIidInvokePattern = {
    0xfb377fbe, 0x8ea6, 0x46d5, {0x9c, 0x73, 0x64, 0x99, 0x64, 0x2d, 0x30, 0x59}};

class ComCondition final : public uia::Condition {
 public:
  explicit ComCondition(ComPtr<IUIAutomationCondition> c) : c_(std::move(c)) {}
  IUIAutomationCondition* Get() const { return c_.Get(); }

 private:
  ComPtr<IUIAutomationCondition> c_;
};

IUIAutomationCondition* Raw(const uia::ConditionRef& condition) {
  const auto* c = dynamic_cast<const ComCondition*>(condition.get());
  return c ? c->Get() : nullptr;
}

class ComInvoke final : public uia::InvokePattern {
 public:
  explicit ComInvoke(ComPtr<IUIAutomationInvokePattern> p) : p_(std::move(p)) {}
  Status Invoke() override { return p_->Invoke(); }

 private:
  ComPtr<IUIAutomationInvokePattern> p_;
};

class ComPatternObject final : public uia::PatternObject {
 public:
  explicit ComPatternObject(ComPtr<IUnknown> unknown) : unknown_(std::move(unknown)) {}
  uia::InvokePatternRef AsInvokePattern() override {
    ComPtr<IUIAutomationInvokePattern> invoke;
    if (FAILED(
            unknown_->QueryInterface(kIidInvokePattern, reinterpret_cast<void**>(invoke.Put()))) ||
        !invoke)
      return nullptr;
    return std::make_shared<ComInvoke>(std::move(invoke));
  }

 private:
  ComPtr<IUnknown> unknown_;
};

class ComElement final : public uia::Element {
 public:
  explicit ComElement(ComPtr<IUIAutomationElement> e) : e_(std::move(e)) {}
  IUIAutomationElement* Get() const { return e_.Get(); }

  Result<uia::ElementRef> FindFirst(uia::TreeScope scope,
                                    const uia::ConditionRef& condition) override {
    IUIAutomationCondition* c = Raw(condition);
    if (!c) return {E_INVALIDARG, nullptr};
    ComPtr<IUIAutomationElement> found;
    const HRESULT hr = e_->FindFirst(static_cast<::TreeScope>(scope), c, found.Put());
    if (FAILED(hr)) return {hr, nullptr};
    if (!found) return {S_OK, nullptr};
    return {S_OK, std::make_shared<ComElement>(std::move(found))};
  }

  Result<uia::ElementListRef> FindAll(uia::TreeScope scope,
                                      const uia::ConditionRef& condition) override;

  Result<std::string> CurrentName() override {
    Bstr name;
    const HRESULT hr = e_->get_CurrentName(name.Put());
    if (FAILED(hr)) return {hr, {}};
    return {S_OK, Utf8(std::wstring_view(name.Get() ? name.Get() : L"", name.Length()))};
  }

  Result<int32_t> CurrentControlType() override {
    CONTROLTYPEID type = 0;
    const HRESULT hr = e_->get_CurrentControlType(&type);
    return {hr, static_cast<int32_t>(type)};
  }

  Result<bool> CurrentIsEnabled() override {
    BOOL enabled = FALSE;
    const HRESULT hr = e_->get_CurrentIsEnabled(&enabled);
    return {hr, enabled != FALSE};
  }

  Result<uia::PropertyValue> GetCurrentPropertyValue(int32_t property_id) override {
    Variant value;
    const HRESULT hr = e_->GetCurrentPropertyValue(property_id, value.Put());
    if (FAILED(hr)) return {hr, {}};
    const VARIANT& v = value.Get();
    switch (v.vt) {
      case VT_BOOL:
        return {S_OK, uia::PropertyValue{v.boolVal != VARIANT_FALSE}};
      case VT_I4:
        return {S_OK, uia::PropertyValue{static_cast<int32_t>(v.lVal)}};
      case VT_BSTR:
        return {S_OK, uia::PropertyValue{Utf8(v.bstrVal ? v.bstrVal : L"")}};
      default:
        return {S_OK, uia::PropertyValue{}};
    }
  }

  Result<uia::PatternObjectRef> GetCurrentPattern(int32_t pattern_id) override {
    ComPtr<IUnknown> pattern;
    const HRESULT hr = e_->GetCurrentPattern(pattern_id, pattern.Put());
    if (FAILED(hr)) return {hr, nullptr};
    if (!pattern) return {S_OK, nullptr};
    return {S_OK, std::make_shared<ComPatternObject>(std::move(pattern))};
  }

  // The platform hands the id over as a SAFEARRAY, which is ours to free.
  Result<uia::RuntimeId> GetRuntimeId() override {
    SafeArray ids;
    const HRESULT hr = e_->GetRuntimeId(ids.Put());
    if (FAILED(hr)) return {hr, {}};
    return RuntimeIdFrom(ids.Get());
  }

 private:
  ComPtr<IUIAutomationElement> e_;
};

// An element array; no array stands for an empty one.
class ComArray final : public uia::ElementArray {
 public:
  explicit ComArray(ComPtr<IUIAutomationElementArray> a) : a_(std::move(a)) {}
  Result<int32_t> Length() override {
    if (!a_) return {S_OK, 0};
    int length = 0;
    const HRESULT hr = a_->get_Length(&length);
    return {hr, static_cast<int32_t>(length)};
  }
  Result<uia::ElementRef> GetElement(int32_t index) override {
    if (!a_) return {E_INVALIDARG, nullptr};
    ComPtr<IUIAutomationElement> element;
    const HRESULT hr = a_->GetElement(index, element.Put());
    if (FAILED(hr) || !element) return {FAILED(hr) ? hr : E_POINTER, nullptr};
    return {S_OK, std::make_shared<ComElement>(std::move(element))};
  }

 private:
  ComPtr<IUIAutomationElementArray> a_;
};

Result<uia::ElementListRef> ComElement::FindAll(uia::TreeScope scope,
                                                const uia::ConditionRef& condition) {
  IUIAutomationCondition* c = Raw(condition);
  if (!c) return {E_INVALIDARG, nullptr};
  ComPtr<IUIAutomationElementArray> found;
  const HRESULT hr = e_->FindAll(static_cast<::TreeScope>(scope), c, found.Put());
  if (FAILED(hr)) return {hr, nullptr};
  // S_OK with no array when nothing matches (older platforms and Wine answer so): an empty list.
  return {S_OK, std::make_shared<ComArray>(std::move(found))};
}

class ComWalker final : public uia::TreeWalker {
 public:
  explicit ComWalker(ComPtr<IUIAutomationTreeWalker> w) : w_(std::move(w)) {}
  Result<uia::ElementRef> GetNextSiblingElement(const uia::ElementRef& element) override {
    const auto* e = dynamic_cast<const ComElement*>(element.get());
    if (!e) return {E_INVALIDARG, nullptr};
    ComPtr<IUIAutomationElement> next;
    const HRESULT hr = w_->GetNextSiblingElement(e->Get(), next.Put());
    if (FAILED(hr)) return {hr, nullptr};
    if (!next) return {S_OK, nullptr};
    return {S_OK, std::make_shared<ComElement>(std::move(next))};
  }

 private:
  ComPtr<IUIAutomationTreeWalker> w_;
};

class ComAutomation final : public uia::Automation {
 public:
  explicit ComAutomation(ComPtr<IUIAutomation> a) : a_(a), snapshots_(std::move(a)) {}

  Result<uia::ElementRef> ElementFromDesktopHandle() override {
    ComPtr<IUIAutomationElement> desktop;
    const HRESULT hr = a_->ElementFromHandle(GetDesktopWindow(), desktop.Put());
    if (FAILED(hr) || !desktop) return {FAILED(hr) ? hr : E_POINTER, nullptr};
    return {S_OK, std::make_shared<ComElement>(std::move(desktop))};
  }

  Result<uia::TreeWalkerRef> ControlViewWalker() override {
    ComPtr<IUIAutomationTreeWalker> walker;
    const HRESULT hr = a_->get_ControlViewWalker(walker.Put());
    if (FAILED(hr) || !walker) return {FAILED(hr) ? hr : E_POINTER, nullptr};
    return {S_OK, std::make_shared<ComWalker>(std::move(walker))};
  }

  Result<uia::ConditionRef> CreatePropertyConditionEx(int32_t property_id,
                                                      const uia::PropertyValue& value,
                                                      int32_t flags) override {
    Variant v;
    if (!ToVariant(value, v)) return {E_INVALIDARG, nullptr};
    ComPtr<IUIAutomationCondition> c;
    const HRESULT hr = a_->CreatePropertyConditionEx(
        property_id, v.Get(), static_cast<PropertyConditionFlags>(flags), c.Put());
    return Made(hr, std::move(c));
  }

  Result<uia::ConditionRef> CreatePropertyCondition(int32_t property_id,
                                                    const uia::PropertyValue& value) override {
    Variant v;
    if (!ToVariant(value, v)) return {E_INVALIDARG, nullptr};
    ComPtr<IUIAutomationCondition> c;
    const HRESULT hr = a_->CreatePropertyCondition(property_id, v.Get(), c.Put());
    return Made(hr, std::move(c));
  }

  Result<uia::ConditionRef> CreateAndCondition(const uia::ConditionRef& first,
                                               const uia::ConditionRef& second) override {
    IUIAutomationCondition* a = Raw(first);
    IUIAutomationCondition* b = Raw(second);
    if (!a || !b) return {E_INVALIDARG, nullptr};
    ComPtr<IUIAutomationCondition> c;
    const HRESULT hr = a_->CreateAndCondition(a, b, c.Put());
    return Made(hr, std::move(c));
  }

  Result<uia::ConditionRef> CreateTrueCondition() override {
    ComPtr<IUIAutomationCondition> c;
    const HRESULT hr = a_->CreateTrueCondition(c.Put());
    return Made(hr, std::move(c));
  }

  // One cache request for the whole subtree, in place of a search and a read per element.
  Result<uia::SnapshotRef> TakeSnapshot(const uia::ElementRef& root,
                                        uia::TreeScope scope) override {
    const auto* e = dynamic_cast<const ComElement*>(root.get());
    if (!e) return {E_INVALIDARG, nullptr};
    return snapshots_.Take(e->Get(), scope);
  }

  // UI Automation's structure-changed and property-changed events on the subtree.
  Result<uia::ChangeWatchRef> WatchChanges(const uia::ElementRef& root) override {
    const auto* e = dynamic_cast<const ComElement*>(root.get());
    if (!e) return {E_INVALIDARG, nullptr};
    return WatchComChanges(a_.Get(), e->Get());
  }

 private:
  // A 32-bit integer as VT_I4, a text as VT_BSTR.
  static bool ToVariant(const uia::PropertyValue& value, Variant& out) {
    VARIANT* v = out.Put();
    if (const auto* i = std::get_if<int32_t>(&value)) {
      v->vt = VT_I4;
      v->lVal = *i;
      return true;
    }
    if (const auto* s = std::get_if<std::string>(&value)) {
      const std::wstring w = Wide(*s);
      v->bstrVal = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
      if (!v->bstrVal) return false;
      v->vt = VT_BSTR;
      return true;
    }
    if (const auto* b = std::get_if<bool>(&value)) {
      v->vt = VT_BOOL;
      v->boolVal = *b ? VARIANT_TRUE : VARIANT_FALSE;
      return true;
    }
    return false;
  }

  static Result<uia::ConditionRef> Made(HRESULT hr, ComPtr<IUIAutomationCondition> c) {
    if (FAILED(hr) || !c) return {FAILED(hr) ? hr : E_POINTER, nullptr};
    return {S_OK, std::make_shared<ComCondition>(std::move(c))};
  }

  ComPtr<IUIAutomation> a_;
  ComSnapshotRequest snapshots_;
};

}  // namespace

Result<uia::AutomationRef> ComAutomationFactory::Create() {
  ComPtr<IUIAutomation> automation;
  HRESULT hr = CoCreateInstance(CLSID_CUIAutomation8, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IUIAutomation, reinterpret_cast<void**>(automation.Put()));
  if (FAILED(hr) || !automation) {
    hr = CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER, IID_IUIAutomation,
                          reinterpret_cast<void**>(automation.Put()));
  }
  if (FAILED(hr) || !automation) return {FAILED(hr) ? hr : E_NOINTERFACE, nullptr};
  return {S_OK, std::make_shared<ComAutomation>(std::move(automation))};
}

uia::AutomationRef WrapAutomation(IUIAutomation* automation) {
  if (!automation) return nullptr;
  automation->AddRef();
  return std::make_shared<ComAutomation>(ComPtr<IUIAutomation>::Attach(automation));
}

uia::ElementRef WrapElement(IUIAutomationElement* element) {
  if (!element) return nullptr;
  element->AddRef();
  return std::make_shared<ComElement>(ComPtr<IUIAutomationElement>::Attach(element));
}

uia::ElementListRef WrapElementArray(IUIAutomationElementArray* array) {
  if (!array) return nullptr;
  array->AddRef();
  return std::make_shared<ComArray>(ComPtr<IUIAutomationElementArray>::Attach(array));
}

uia::ConditionRef WrapCondition(IUIAutomationCondition* condition) {
  if (!condition) return nullptr;
  condition->AddRef();
  return std::make_shared<ComCondition>(ComPtr<IUIAutomationCondition>::Attach(condition));
}

uia::InvokePatternRef WrapInvokePattern(IUnknown* pattern) {
  if (!pattern) return nullptr;
  pattern->AddRef();
  return ComPatternObject(ComPtr<IUnknown>::Attach(pattern)).AsInvokePattern();
}

ComApartment::ComApartment() {
  const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ok_ = SUCCEEDED(hr);
}

ComApartment::~ComApartment() {
  if (ok_) CoUninitialize();
}

}  // namespace trel::win32
