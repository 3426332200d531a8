#include "win32/com_change_watch.h"

// clang-format off
#include <windows.h>
#include <ole2.h>
#include <uiautomationclient.h>
// clang-format on

#include <atomic>
#include <cstdint>

#include "win32/com_ptr.h"

namespace trel::win32 {
namespace {

// The handler both kinds of event are told to: it counts them. UI Automation calls it on a thread
// of its own, so the count is atomic, and the object is agile (no call to it is marshalled to the
// tool's thread, which may be busy waiting).
class ChangeCounter final : public IUIAutomationStructureChangedEventHandler,
                            public IUIAutomationPropertyChangedEventHandler,
                            public IAgileObject {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) ||
        IsEqualIID(riid, IID_IUIAutomationStructureChangedEventHandler)) {
      *out = static_cast<IUIAutomationStructureChangedEventHandler*>(this);
    } else if (IsEqualIID(riid, IID_IUIAutomationPropertyChangedEventHandler)) {
      *out = static_cast<IUIAutomationPropertyChangedEventHandler*>(this);
    } else if (IsEqualIID(riid, IID_IAgileObject)) {
      *out = static_cast<IAgileObject*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE HandleStructureChangedEvent(IUIAutomationElement*, StructureChangeType,
                                                        SAFEARRAY*) override {
    ++changes_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE HandlePropertyChangedEvent(IUIAutomationElement*, PROPERTYID,
                                                       VARIANT) override {
    ++changes_;
    return S_OK;
  }
  uint64_t Changes() const { return changes_.load(); }

 private:
  ~ChangeCounter() = default;
  std::atomic<ULONG> refs_{1};
  std::atomic<uint64_t> changes_{0};
};

class ComChangeWatch final : public uia::ChangeWatch {
 public:
  ComChangeWatch(ComPtr<IUIAutomation> automation, ComPtr<IUIAutomationElement> root)
      : automation_(std::move(automation)),
        root_(std::move(root)),
        counter_(ComPtr<ChangeCounter>::Attach(new ChangeCounter)) {}
  ~ComChangeWatch() override {
    if (structure_) automation_->RemoveStructureChangedEventHandler(root_.Get(), counter_.Get());
    if (properties_) automation_->RemovePropertyChangedEventHandler(root_.Get(), counter_.Get());
  }
  ComChangeWatch(const ComChangeWatch&) = delete;
  ComChangeWatch& operator=(const ComChangeWatch&) = delete;

  HRESULT Start() {
    HRESULT hr = automation_->AddStructureChangedEventHandler(root_.Get(), TreeScope_SubTree,
                                                              nullptr, counter_.Get());
    if (FAILED(hr)) return hr;
    structure_ = true;
    // The properties a look reads that can change on an element that stays.
    PROPERTYID read[] = {
        UIA_NamePropertyId,         UIA_IsEnabledPropertyId, UIA_IsInvokePatternAvailablePropertyId,
        UIA_AutomationIdPropertyId, UIA_ClassNamePropertyId, UIA_IsControlElementPropertyId};
    hr = automation_->AddPropertyChangedEventHandlerNativeArray(
        root_.Get(), TreeScope_SubTree, nullptr, counter_.Get(), read,
        static_cast<int>(sizeof read / sizeof read[0]));
    if (FAILED(hr)) return hr;
    properties_ = true;
    return S_OK;
  }
  uint64_t Changes() override { return counter_->Changes(); }

 private:
  ComPtr<IUIAutomation> automation_;
  ComPtr<IUIAutomationElement> root_;
  ComPtr<ChangeCounter> counter_;
  bool structure_ = false;
  bool properties_ = false;
};

}  // namespace

uia::Result<uia::ChangeWatchRef> WatchComChanges(IUIAutomation* automation,
                                                 IUIAutomationElement* root) {
  if (automation == nullptr || root == nullptr) return {E_INVALIDARG, nullptr};
  automation->AddRef();
  root->AddRef();
  auto watch = std::make_shared<ComChangeWatch>(ComPtr<IUIAutomation>::Attach(automation),
                                                ComPtr<IUIAutomationElement>::Attach(root));
  const HRESULT hr = watch->Start();
  if (FAILED(hr)) return {hr, nullptr};
  return {S_OK, watch};
}

}  // namespace trel::win32
