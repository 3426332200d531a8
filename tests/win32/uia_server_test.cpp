// The tests' own UI Automation server, loaded straight from its DLL: it serves what the tool uses,
// refuses what the platform refuses, and answers E_NOTIMPL to the rest.
#include <gtest/gtest.h>
// clang-format off
#include <initguid.h>
#include <windows.h>
#include <ole2.h>
#include <uiautomationclient.h>
// clang-format on

#include "fake_uia.h"
#include "server_page.h"
#include "win32/com_automation.h"

namespace trel::test {
namespace {

using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);

class UiaServer : public ::testing::Test {
 protected:
  void SetUp() override {
    UseServerPage();
    module_ = LoadLibraryW(L"uia_server.dll");
    ASSERT_NE(module_, nullptr) << "uia_server.dll beside the test program";
    auto get = reinterpret_cast<GetClassObject>(
        reinterpret_cast<void*>(GetProcAddress(module_, "DllGetClassObject")));
    ASSERT_NE(get, nullptr);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(get(CLSID_CUIAutomation8, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
              S_OK);
    ASSERT_EQ(
        factory->CreateInstance(nullptr, IID_IUIAutomation, reinterpret_cast<void**>(&automation_)),
        S_OK);
    factory->Release();
    ASSERT_EQ(automation_->ElementFromHandle(GetDesktopWindow(), &desktop_), S_OK);
  }
  void TearDown() override {
    if (desktop_) desktop_->Release();
    if (automation_) automation_->Release();
  }

  IUIAutomationCondition* Condition(PROPERTYID id, VARIANT v, HRESULT expected = S_OK) {
    IUIAutomationCondition* c = nullptr;
    EXPECT_EQ(automation_->CreatePropertyCondition(id, v, &c), expected);
    return c;
  }
  static VARIANT Text(const wchar_t* text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    return v;
  }
  static VARIANT Int(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
  }

  HMODULE module_ = nullptr;
  IUIAutomation* automation_ = nullptr;
  IUIAutomationElement* desktop_ = nullptr;
};

TEST_F(UiaServer, ServesTheSimulatedEdge) {
  VARIANT cls = Text(L"Chrome_WidgetWin_1");
  IUIAutomationCondition* c = Condition(UIA_ClassNamePropertyId, cls);
  VariantClear(&cls);
  ASSERT_NE(c, nullptr);
  IUIAutomationElement* edge = nullptr;
  ASSERT_EQ(desktop_->FindFirst(TreeScope_Children, c, &edge), S_OK);
  ASSERT_NE(edge, nullptr);
  BSTR name = nullptr;
  ASSERT_EQ(edge->get_CurrentName(&name), S_OK);
  EXPECT_NE(std::wstring(name).find(L"Microsoft Edge"), std::wstring::npos);
  SysFreeString(name);
  SAFEARRAY* id = nullptr;
  ASSERT_EQ(edge->GetRuntimeId(&id), S_OK);
  VARTYPE type = VT_EMPTY;
  SafeArrayGetVartype(id, &type);
  EXPECT_EQ(type, VT_I4);
  BOOL same = FALSE;
  EXPECT_EQ(automation_->CompareRuntimeIds(id, id, &same), S_OK);
  EXPECT_TRUE(same);
  EXPECT_EQ(automation_->CompareElements(edge, desktop_, &same), S_OK);
  EXPECT_FALSE(same);
  SafeArrayDestroy(id);
  edge->Release();
  c->Release();
}

TEST_F(UiaServer, RefusesWhatThePlatformRefuses) {
  // A VARIANT of the wrong type for the property, and a property that does not exist.
  EXPECT_EQ(Condition(UIA_NamePropertyId, Int(5), E_INVALIDARG), nullptr);
  VARIANT text = Text(L"x");
  EXPECT_EQ(Condition(UIA_ControlTypePropertyId, text, E_INVALIDARG), nullptr);
  EXPECT_EQ(Condition(12345, text, E_INVALIDARG), nullptr);
  VariantClear(&text);
  IUIAutomationCondition* button = Condition(UIA_ControlTypePropertyId, Int(50000));
  ASSERT_NE(button, nullptr);
  IUIAutomationElement* found = nullptr;
  // A scope outside the documented values, a null out-pointer, a condition not its own.
  EXPECT_EQ(desktop_->FindFirst(TreeScope_Parent, button, &found), E_INVALIDARG);
  EXPECT_EQ(desktop_->FindFirst(TreeScope_SubTree, button, nullptr), E_POINTER);
  FakeConfig config{};
  IUIAutomationCondition* foreign = FakeConditionNew(&config);
  EXPECT_EQ(desktop_->FindFirst(TreeScope_SubTree, foreign, &found), E_INVALIDARG);
  foreign->Release();
  IUIAutomationCondition* both = nullptr;
  EXPECT_EQ(automation_->CreateAndCondition(button, nullptr, &both), E_INVALIDARG);
  // An unknown pattern and an unknown property on an element.
  IUnknown* pattern = nullptr;
  EXPECT_EQ(desktop_->GetCurrentPattern(99, &pattern), E_INVALIDARG);
  VARIANT value;
  EXPECT_EQ(desktop_->GetCurrentPropertyValue(99, &value), E_INVALIDARG);
  button->Release();
}

// The tool's watch, on the server's automation object: a press that moves the viewer on is told
// of on the server's own thread, and the watch's handlers are gone with it.
TEST_F(UiaServer, TellsTheToolsWatchOfTheChangesWithinASubtree) {
  const uia::AutomationRef automation = win32::WrapAutomation(automation_);
  const uia::ElementRef desktop = win32::WrapElement(desktop_);
  auto watch = automation->WatchChanges(desktop);
  ASSERT_TRUE(watch.ok());
  ASSERT_TRUE(watch.value);
  Sleep(50);
  const uint64_t before = watch.value->Changes();
  // The page is the process's: other tests may have pressed through it, so the viewer is moved
  // by whichever of its buttons can be pressed.
  uia::InvokePatternRef press;
  for (const char* button : {"次の写真を表示", "前の写真を表示"}) {
    auto name = automation->CreatePropertyCondition(uia::kNamePropertyId, std::string(button));
    ASSERT_TRUE(name.ok());
    auto found = desktop->FindFirst(uia::TreeScope::Subtree, name.value);
    if (!found.ok() || !found.value) continue;
    auto pattern = found.value->GetCurrentPattern(uia::kInvokePatternId);
    if (pattern.ok() && pattern.value) press = pattern.value->AsInvokePattern();
    if (press) break;
  }
  ASSERT_TRUE(press);
  ASSERT_EQ(press->Invoke(), uia::kOk);
  uint64_t after = before;
  for (int i = 0; i < 200 && after == before; ++i) {
    Sleep(5);
    after = watch.value->Changes();
  }
  EXPECT_GT(after, before);
  // The handlers go with the watch; a new watch on the same element is served.
  watch.value.reset();
  auto again = automation->WatchChanges(desktop);
  EXPECT_TRUE(again.ok() && again.value);
}

TEST_F(UiaServer, AnswersNotImplementedToTheRest) {
  IUIAutomationElement* element = nullptr;
  POINT p{1, 1};
  EXPECT_EQ(automation_->ElementFromPoint(p, &element), E_NOTIMPL);
  EXPECT_EQ(automation_->GetFocusedElement(&element), E_NOTIMPL);
  EXPECT_EQ(desktop_->SetFocus(), E_NOTIMPL);
}

}  // namespace
}  // namespace trel::test
