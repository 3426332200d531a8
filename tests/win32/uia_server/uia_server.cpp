// A test-only in-process COM server that stands in for the platform's UI Automation client in a
// test Wine prefix: CUIAutomation8 and CUIAutomation hand out an IUIAutomation over the tool's own
// simulated Edge and Google Photos viewer, on a real clock that starts at the tool's first look
// at the page (see PageClock). It serves the part of the client that
// the tool uses, answers E_NOTIMPL to every other method, refuses what the platform refuses (with
// a line in its log), and counts the objects it hands out and the calls that reach the page (a
// cache request is one such call, however many elements it brings back; reading the cache is
// none, as in the platform's client, which keeps the cache in the tool's process).
//
// Environment: TRELBICK_UIA_SCENARIO (a scenario file of trelbick-sim; the built-in sample when
// unset), TRELBICK_UIA_LOG (its log: refused calls, what it does not serve, the calls to the page
// by method, objects never released), TRELBICK_UIA_STATE
// (rewritten after every press: the ids of the items in the trash, one a line),
// TRELBICK_UIA_SIGNAL (written when the scenario's End is due, for the driver to press End),
// TRELBICK_UIA_EMPTY_FINDALL ("null": a FindAll that finds nothing answers S_OK with no array).
#define CINTERFACE
#define COBJMACROS
// clang-format off
#include <initguid.h>
#include <windows.h>
#include <ole2.h>
#include <uiautomationclient.h>
// clang-format on

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sim/sim_edge.h"
#include "sim/sim_tree.h"
#include "sim_command/sample_scenario.h"
#include "sim_command/scenario.h"
#include "uia/snapshot.h"
#include "win32/wide_text.h"
#include "win32/win_clock.h"

namespace {

using trel::uia::ConditionRef;
using trel::uia::ElementRef;

const IID kIidInvokePattern = {
    0xfb377fbe, 0x8ea6, 0x46d5, {0x9c, 0x73, 0x64, 0x99, 0x64, 0x2d, 0x30, 0x59}};

// --- the log and the count of objects ------------------------------------------------------

std::atomic<long> g_live{0};
std::atomic<long> g_made{0};
std::atomic<long> g_server_locks{0};
// The calls that reached the page, by method.
std::map<std::string, long> g_page_calls;
long g_page_calls_total = 0;

// The page is one simulated browser, asked by the tool's calls and by the thread that tells of
// its changes: each holds this lock while it does (a critical section: the same thread may take
// it again).
CRITICAL_SECTION g_page_lock;

class PageLock {
 public:
  PageLock() { EnterCriticalSection(&g_page_lock); }
  ~PageLock() { LeaveCriticalSection(&g_page_lock); }
  PageLock(const PageLock&) = delete;
  PageLock& operator=(const PageLock&) = delete;
};

// One of the tool's calls that reaches the page: counted, and holding the page while it lasts.
class PageCall {
 public:
  explicit PageCall(const char* method) {
    ++g_page_calls[method];
    ++g_page_calls_total;
  }

 private:
  PageLock lock_;
};

// A variable of the process's environment (as the program sees it, also when it set it itself).
std::wstring Env(const wchar_t* name) {
  wchar_t buffer[1024] = {};
  const DWORD n = GetEnvironmentVariableW(name, buffer, 1024);
  return n > 0 && n < 1024 ? std::wstring(buffer, n) : std::wstring();
}

void Log(const std::string& line) {
  const std::wstring path = Env(L"TRELBICK_UIA_LOG");
  if (path.empty()) return;
  std::ofstream out(trel::win32::Utf8(path), std::ios::binary | std::ios::app);
  out << line << "\n";
}

HRESULT Refuse(const char* method, const std::string& why, HRESULT hr) {
  Log(std::string("refused: ") + method + ": " + why);
  return hr;
}

// --- the simulated page ----------------------------------------------------------------------

// The page's clock: it stands at the page's start until the tool first looks at the page, then
// runs on the real clock. The tool makes the automation object, and takes its root element and
// walker, when it starts; its first look at the page is the first call of a run's start-up checks,
// made once the preparation box is answered. trelbick-sim answers the box at once, so its page
// starts there too: a scenario's times mean the same page through both.
class PageClock final : public trel::Clock {
 public:
  trel::WaitTime WaitClock() override {
    if (!started_) return trel::WaitTime{};
    return trel::WaitTime(real_.WaitClock() - start_);
  }
  void Sleep(std::chrono::milliseconds duration) override { real_.Sleep(duration); }
  trel::DateTime LocalNow() override { return real_.LocalNow(); }
  void Start() {
    if (started_) return;
    started_ = true;
    start_ = real_.WaitClock();
  }

 private:
  trel::win32::WinClock real_;
  bool started_ = false;
  trel::WaitTime start_;
};

struct World {
  PageClock clock;
  trel::sim::SimTree tree{clock};
  std::unique_ptr<trel::sim::SimEdge> edge;
  trel::uia::AutomationRef automation;
  trel::uia::TreeWalkerRef walker;
};

World* g_world = nullptr;

// Rewritten only when the trash has changed: a file's opening costs as much as the walk's own log
// line under Wine, and the pace of the tool is measured with this server in its process.
void WriteState() {
  static std::size_t written = static_cast<std::size_t>(-1);
  const std::wstring path = Env(L"TRELBICK_UIA_STATE");
  if (path.empty() || g_world == nullptr || !g_world->edge) return;
  if (g_world->edge->trashed().size() == written) return;
  written = g_world->edge->trashed().size();
  std::ofstream out(trel::win32::Utf8(path), std::ios::binary | std::ios::trunc);
  for (const std::string& id : g_world->edge->trashed()) out << id << "\n";
}

World* TheWorld() {
  if (g_world != nullptr) return g_world;
  std::string text = trel::simcmd::SampleScenario();
  if (const std::wstring path = Env(L"TRELBICK_UIA_SCENARIO"); !path.empty()) {
    std::ifstream in(trel::win32::Utf8(path), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  std::string error;
  auto scenario = trel::simcmd::ReadScenario(text, error);
  if (!scenario) {
    Log("the scenario cannot be read: " + error);
    return nullptr;
  }
  auto* world = new World;
  world->edge =
      std::make_unique<trel::sim::SimEdge>(world->tree, scenario->browser, scenario->items);
  // Every call that reads or presses an element of the tree touches it first.
  world->tree.on_access = [world, page = world->tree.on_access] {
    world->clock.Start();
    if (page) page();
  };
  // End pressed at an item: the server tells the driver (a signal file) when the walk reads that
  // item, or waits for the viewer to leave it, and holds the page long enough for the click.
  const trel::simcmd::EndPress end = scenario->end;
  auto signal = [] {
    const std::wstring path = Env(L"TRELBICK_UIA_SIGNAL");
    if (path.empty()) return;
    std::ofstream(trel::win32::Utf8(path)) << "end\n";
    Sleep(1500);
  };
  if (end.when == trel::simcmd::EndPress::When::Judging ||
      end.when == trel::simcmd::EndPress::When::Moving) {
    auto judged = std::make_shared<int>(0);
    world->edge->record().on_judging = [end, judged, signal](const std::string&) {
      if (++*judged == end.item && end.when == trel::simcmd::EndPress::When::Judging) signal();
    };
    world->edge->on_moved = [end, judged, signal] {
      if (*judged == end.item && end.when == trel::simcmd::EndPress::When::Moving) signal();
    };
  }
  auto automation = world->tree.factory().Create();
  if (!automation.ok() || !automation.value) {
    delete world;
    return nullptr;
  }
  world->automation = automation.value;
  world->walker = world->automation->ControlViewWalker().value;
  g_world = world;
  return g_world;
}

// --- objects ---------------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE NotImplemented() {
  return E_NOTIMPL;
}

// Fills every slot of a vtable with NotImplemented; the slots that are served are set after.
template <class Vtbl>
void FillNotImplemented(Vtbl& vtbl) {
  auto* slots = reinterpret_cast<unsigned char*>(&vtbl);
  HRESULT(STDMETHODCALLTYPE * stub)() = &NotImplemented;
  for (std::size_t i = 0; i + sizeof stub <= sizeof vtbl; i += sizeof stub)
    std::memcpy(slots + i, &stub, sizeof stub);
}

// Every object: the interface's vtable pointer first, then a count and what it stands for.
template <class Iface, class Payload>
struct Object {
  Iface iface;
  LONG refs;
  Payload payload;
};

template <class Obj>
Obj* Make(void* vtbl, decltype(Obj::payload) payload) {
  auto* o = new Obj{};
  std::memcpy(&o->iface, &vtbl, sizeof vtbl);
  o->refs = 1;
  o->payload = std::move(payload);
  ++g_live;
  ++g_made;
  return o;
}

template <class Obj>
ULONG AddRefOf(void* self) {
  return static_cast<ULONG>(InterlockedIncrement(&static_cast<Obj*>(self)->refs));
}

template <class Obj>
ULONG ReleaseOf(void* self) {
  auto* o = static_cast<Obj*>(self);
  const LONG n = InterlockedDecrement(&o->refs);
  if (n == 0) {
    delete o;
    --g_live;
  }
  return static_cast<ULONG>(n);
}

// What a cache request brought back: the page's elements in the request's scope as the simulator
// read them at that one moment, and the properties the request named.
struct CacheTree {
  trel::uia::SnapshotRef snapshot;
  std::vector<PROPERTYID> properties;
  std::vector<PATTERNID> patterns;
  int scope = 0;
};

// An element: the live one, and, for an element a cache request handed out, its place in that
// request's cache.
struct ElementPayload {
  ElementRef element;
  std::shared_ptr<const CacheTree> cache;
  int32_t position = 0;
};

// A cache request: what it asks for. Its tree filter is the control view until it is set.
struct CacheRequestState {
  enum class Filter { ControlView, RawView, Other };
  std::vector<PROPERTYID> properties;
  std::vector<PATTERNID> patterns;
  int scope = TreeScope_Element;
  Filter filter = Filter::ControlView;
  AutomationElementMode mode = AutomationElementMode_Full;
};

using ElementObj = Object<IUIAutomationElement, ElementPayload>;
using CachedArrayObj = Object<IUIAutomationElementArray, std::vector<ElementPayload>>;
using CacheRequestObj = Object<IUIAutomationCacheRequest, CacheRequestState>;
using ArrayObj = Object<IUIAutomationElementArray, trel::uia::ElementListRef>;
using WalkerObj = Object<IUIAutomationTreeWalker, trel::uia::TreeWalkerRef>;
using CondObj = Object<IUIAutomationPropertyCondition, ConditionRef>;
struct InvokeIface {
  void* lpVtbl;
};
using InvokeObj = Object<InvokeIface, trel::uia::InvokePatternRef>;
using AutomationObj = Object<IUIAutomation, int>;

IUIAutomationElementVtbl g_element_vtbl;
IUIAutomationElementArrayVtbl g_array_vtbl;
IUIAutomationElementArrayVtbl g_cached_array_vtbl;
IUIAutomationCacheRequestVtbl g_cache_request_vtbl;
IUIAutomationTreeWalkerVtbl g_walker_vtbl;
IUIAutomationPropertyConditionVtbl g_condition_vtbl;
struct InvokeVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(void*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(void*);
  ULONG(STDMETHODCALLTYPE* Release)(void*);
  HRESULT(STDMETHODCALLTYPE* Invoke)(void*);
} g_invoke_vtbl;
IUIAutomationVtbl g_automation_vtbl;

IUIAutomationElement* NewElement(ElementPayload element) {
  return &Make<ElementObj>(&g_element_vtbl, std::move(element))->iface;
}
IUIAutomationElement* NewElement(const ElementRef& element) {
  return NewElement(ElementPayload{element, nullptr, 0});
}

ElementObj* OwnElement(IUIAutomationElement* e) {
  if (e == nullptr || e->lpVtbl != &g_element_vtbl) return nullptr;
  return reinterpret_cast<ElementObj*>(e);
}

// The live element behind one of the server's own elements.
ElementRef& Live(IUIAutomationElement* e) {
  return OwnElement(e)->payload.element;
}

CacheRequestObj* OwnCacheRequest(IUIAutomationCacheRequest* r) {
  if (r == nullptr || r->lpVtbl != &g_cache_request_vtbl) return nullptr;
  return reinterpret_cast<CacheRequestObj*>(r);
}

// What the server does not serve, said in its log: E_NOTIMPL.
HRESULT NotServed(const char* method, const std::string& what) {
  Log(std::string("not served: ") + method + ": " + what);
  return E_NOTIMPL;
}

CondObj* OwnCondition(IUIAutomationCondition* c) {
  if (c == nullptr || reinterpret_cast<void*>(c->lpVtbl) != &g_condition_vtbl) return nullptr;
  return reinterpret_cast<CondObj*>(c);
}

// Every object's interface is one vtable pointer, so its count sits at the same place in all.
HRESULT QueryFor(void* self, REFIID riid, void** out, const IID& own) {
  if (out == nullptr) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, own)) {
    *out = self;
    InterlockedIncrement(&static_cast<ElementObj*>(self)->refs);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

bool ValidScope(TreeScope scope) {
  const int s = static_cast<int>(scope);
  return s >= 1 && s <= 7;  // Element, Children, Descendants and their unions
}

// --- IUIAutomationElement --------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE ElQuery(IUIAutomationElement* self, REFIID riid, void** out) {
  return QueryFor(self, riid, out, IID_IUIAutomationElement);
}
ULONG STDMETHODCALLTYPE ElAddRef(IUIAutomationElement* self) {
  return AddRefOf<ElementObj>(self);
}
ULONG STDMETHODCALLTYPE ElRelease(IUIAutomationElement* self) {
  return ReleaseOf<ElementObj>(self);
}

HRESULT STDMETHODCALLTYPE ElFindFirst(IUIAutomationElement* self, TreeScope scope,
                                      IUIAutomationCondition* condition,
                                      IUIAutomationElement** found) {
  if (found == nullptr) return Refuse("FindFirst", "null out-pointer", E_POINTER);
  *found = nullptr;
  if (!ValidScope(scope))
    return Refuse("FindFirst", "scope " + std::to_string(static_cast<int>(scope)), E_INVALIDARG);
  CondObj* c = OwnCondition(condition);
  if (c == nullptr) return Refuse("FindFirst", "a condition that is not its own", E_INVALIDARG);
  const PageCall call("FindFirst");
  auto result = Live(self)->FindFirst(static_cast<trel::uia::TreeScope>(scope), c->payload);
  if (!result.ok()) return result.status;
  if (result.value) *found = NewElement(result.value);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ElFindAll(IUIAutomationElement* self, TreeScope scope,
                                    IUIAutomationCondition* condition,
                                    IUIAutomationElementArray** found) {
  if (found == nullptr) return Refuse("FindAll", "null out-pointer", E_POINTER);
  *found = nullptr;
  if (!ValidScope(scope))
    return Refuse("FindAll", "scope " + std::to_string(static_cast<int>(scope)), E_INVALIDARG);
  CondObj* c = OwnCondition(condition);
  if (c == nullptr) return Refuse("FindAll", "a condition that is not its own", E_INVALIDARG);
  const PageCall call("FindAll");
  auto result = Live(self)->FindAll(static_cast<trel::uia::TreeScope>(scope), c->payload);
  if (!result.ok()) return result.status;
  // As older platforms and Wine do when asked: S_OK with no array when nothing matches.
  if (Env(L"TRELBICK_UIA_EMPTY_FINDALL") == L"null" && result.value) {
    auto length = result.value->Length();
    if (length.ok() && length.value == 0) return S_OK;
  }
  *found = &Make<ArrayObj>(&g_array_vtbl, result.value)->iface;
  return S_OK;
}

BSTR Bstr(const std::string& utf8) {
  return SysAllocString(trel::win32::Wide(utf8).c_str());
}

HRESULT STDMETHODCALLTYPE ElName(IUIAutomationElement* self, BSTR* out) {
  if (out == nullptr) return Refuse("get_CurrentName", "null out-pointer", E_POINTER);
  *out = nullptr;
  const PageCall call("get_CurrentName");
  auto name = Live(self)->CurrentName();
  if (!name.ok()) return name.status;
  *out = Bstr(name.value);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ElType(IUIAutomationElement* self, CONTROLTYPEID* out) {
  if (out == nullptr) return Refuse("get_CurrentControlType", "null out-pointer", E_POINTER);
  *out = 0;
  const PageCall call("get_CurrentControlType");
  auto type = Live(self)->CurrentControlType();
  if (!type.ok()) return type.status;
  *out = type.value;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ElEnabled(IUIAutomationElement* self, BOOL* out) {
  if (out == nullptr) return Refuse("get_CurrentIsEnabled", "null out-pointer", E_POINTER);
  *out = FALSE;
  const PageCall call("get_CurrentIsEnabled");
  auto enabled = Live(self)->CurrentIsEnabled();
  if (!enabled.ok()) return enabled.status;
  *out = enabled.value ? TRUE : FALSE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ElProperty(IUIAutomationElement* self, PROPERTYID id, VARIANT* out) {
  if (out == nullptr) return Refuse("GetCurrentPropertyValue", "null out-pointer", E_POINTER);
  VariantInit(out);
  if (id < 30000 || id >= 30200)
    return Refuse("GetCurrentPropertyValue", "property " + std::to_string(id), E_INVALIDARG);
  const PageCall call("GetCurrentPropertyValue");
  ElementRef& e = Live(self);
  switch (id) {
    case UIA_NamePropertyId: {
      auto name = e->CurrentName();
      if (!name.ok()) return name.status;
      out->vt = VT_BSTR;
      out->bstrVal = Bstr(name.value);
      return S_OK;
    }
    case UIA_ControlTypePropertyId: {
      auto type = e->CurrentControlType();
      if (!type.ok()) return type.status;
      out->vt = VT_I4;
      out->lVal = type.value;
      return S_OK;
    }
    case UIA_IsEnabledPropertyId: {
      auto enabled = e->CurrentIsEnabled();
      if (!enabled.ok()) return enabled.status;
      out->vt = VT_BOOL;
      out->boolVal = enabled.value ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
    default: {
      auto value = e->GetCurrentPropertyValue(id);
      if (!value.ok()) return value.status;
      if (const bool* b = std::get_if<bool>(&value.value)) {
        out->vt = VT_BOOL;
        out->boolVal = *b ? VARIANT_TRUE : VARIANT_FALSE;
      } else if (const int32_t* i = std::get_if<int32_t>(&value.value)) {
        out->vt = VT_I4;
        out->lVal = *i;
      } else if (const std::string* s = std::get_if<std::string>(&value.value)) {
        out->vt = VT_BSTR;
        out->bstrVal = Bstr(*s);
      }
      return S_OK;  // a property the element does not have: VT_EMPTY
    }
  }
}

HRESULT STDMETHODCALLTYPE ElPattern(IUIAutomationElement* self, PATTERNID id, IUnknown** out) {
  if (out == nullptr) return Refuse("GetCurrentPattern", "null out-pointer", E_POINTER);
  *out = nullptr;
  if (id < 10000 || id >= 10050)
    return Refuse("GetCurrentPattern", "pattern " + std::to_string(id), E_INVALIDARG);
  const PageCall call("GetCurrentPattern");
  auto pattern = Live(self)->GetCurrentPattern(id);
  if (!pattern.ok()) return pattern.status;
  if (!pattern.value) return S_OK;
  auto invoke = pattern.value->AsInvokePattern();
  if (!invoke) return S_OK;
  *out = reinterpret_cast<IUnknown*>(&Make<InvokeObj>(&g_invoke_vtbl, invoke)->iface);
  return S_OK;
}

// A runtime id as the platform hands it over: a SAFEARRAY of VT_I4, the caller's to free.
SAFEARRAY* IdArray(const trel::uia::RuntimeId& id) {
  SAFEARRAY* a = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(id.size()));
  for (LONG i = 0; i < static_cast<LONG>(id.size()); ++i) {
    LONG part = id[static_cast<std::size_t>(i)];
    SafeArrayPutElement(a, &i, &part);
  }
  return a;
}

HRESULT STDMETHODCALLTYPE ElRuntimeId(IUIAutomationElement* self, SAFEARRAY** out) {
  if (out == nullptr) return Refuse("GetRuntimeId", "null out-pointer", E_POINTER);
  *out = nullptr;
  const PageCall call("GetRuntimeId");
  auto id = Live(self)->GetRuntimeId();
  if (!id.ok()) return id.status;
  *out = IdArray(id.value);
  return S_OK;
}

// --- IUIAutomationElementArray ---------------------------------------------------------------

HRESULT STDMETHODCALLTYPE ArQuery(IUIAutomationElementArray* self, REFIID riid, void** out) {
  return QueryFor(self, riid, out, IID_IUIAutomationElementArray);
}
ULONG STDMETHODCALLTYPE ArAddRef(IUIAutomationElementArray* self) {
  return AddRefOf<ArrayObj>(self);
}
ULONG STDMETHODCALLTYPE ArRelease(IUIAutomationElementArray* self) {
  return ReleaseOf<ArrayObj>(self);
}
HRESULT STDMETHODCALLTYPE ArLength(IUIAutomationElementArray* self, int* out) {
  if (out == nullptr) return Refuse("get_Length", "null out-pointer", E_POINTER);
  auto length = reinterpret_cast<ArrayObj*>(self)->payload->Length();
  *out = length.value;
  return length.status;
}
HRESULT STDMETHODCALLTYPE ArGet(IUIAutomationElementArray* self, int index,
                                IUIAutomationElement** out) {
  if (out == nullptr) return Refuse("GetElement", "null out-pointer", E_POINTER);
  *out = nullptr;
  auto element = reinterpret_cast<ArrayObj*>(self)->payload->GetElement(index);
  if (!element.ok()) return Refuse("GetElement", "index " + std::to_string(index), E_INVALIDARG);
  *out = NewElement(element.value);
  return S_OK;
}

// --- cache requests and what they bring back -------------------------------------------------

// The true condition the server hands out; as a cache request's tree filter it is the raw view.
const ConditionRef& RawView() {
  static const ConditionRef all = trel::sim::SimTree::TrueCondition();
  return all;
}

// The properties a cache can hold here: those a look at the page reads.
bool Cacheable(PROPERTYID id) {
  switch (id) {
    case UIA_NamePropertyId:
    case UIA_ControlTypePropertyId:
    case UIA_RuntimeIdPropertyId:
    case UIA_AutomationIdPropertyId:
    case UIA_ClassNamePropertyId:
    case UIA_IsEnabledPropertyId:
    case UIA_IsInvokePatternAvailablePropertyId:
    case UIA_ValueValuePropertyId:
    case UIA_IsControlElementPropertyId:
      return true;
    default:
      return false;
  }
}

int Depth(const trel::uia::Snapshot& snapshot, int32_t position) {
  int depth = 0;
  for (; snapshot.at(position).parent != trel::uia::Snapshot::kNone; ++depth)
    position = snapshot.at(position).parent;
  return depth;
}

// The request's scope cached the properties, or the children, of an element at this depth below
// the element it was built on.
bool PropertiesCached(int scope, int depth) {
  const int part = depth == 0   ? TreeScope_Element
                   : depth == 1 ? TreeScope_Children
                                : TreeScope_Descendants;
  return (scope & part) != 0;
}
bool ChildrenCached(int scope, int depth) {
  return depth == 0 ? (scope & (TreeScope_Children | TreeScope_Descendants)) != 0
                    : (scope & TreeScope_Descendants) != 0;
}

// A cached property: what its read at the request's moment answered. A property the request did
// not cache is refused, as the platform refuses it.
HRESULT CachedValue(IUIAutomationElement* self, PROPERTYID id, const char* method, VARIANT* out) {
  if (out == nullptr) return Refuse(method, "null out-pointer", E_POINTER);
  VariantInit(out);
  const ElementPayload& e = OwnElement(self)->payload;
  if (!e.cache) return Refuse(method, "an element that no cache request handed out", E_INVALIDARG);
  const std::vector<PROPERTYID>& asked = e.cache->properties;
  if (std::find(asked.begin(), asked.end(), id) == asked.end() ||
      !PropertiesCached(e.cache->scope, Depth(*e.cache->snapshot, e.position)))
    return Refuse(method, "property " + std::to_string(id) + ", which was not cached",
                  E_INVALIDARG);
  const trel::uia::SnapshotNode& n = e.cache->snapshot->at(e.position);
  switch (id) {
    case UIA_IsControlElementPropertyId:
      out->vt = VT_BOOL;
      out->boolVal = n.in_control_view ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    case UIA_NamePropertyId:
      if (!n.NameRead()) return n.name_status;
      out->vt = VT_BSTR;
      out->bstrVal = Bstr(n.name);
      return S_OK;
    case UIA_RuntimeIdPropertyId:
      if (!n.Answers()) return n.name_status;
      out->vt = VT_ARRAY | VT_I4;
      out->parray = IdArray(n.runtime_id);
      return S_OK;
    default:
      break;
  }
  if (!n.Answers() || !n.properties_read) return trel::uia::kElementNotAvailable;
  switch (id) {
    case UIA_ControlTypePropertyId:
      out->vt = VT_I4;
      out->lVal = n.control_type;
      break;
    case UIA_AutomationIdPropertyId:
      out->vt = VT_BSTR;
      out->bstrVal = Bstr(n.automation_id);
      break;
    case UIA_ClassNamePropertyId:
      out->vt = VT_BSTR;
      out->bstrVal = Bstr(n.class_name);
      break;
    case UIA_IsEnabledPropertyId:
      out->vt = VT_BOOL;
      out->boolVal = n.enabled ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case UIA_IsInvokePatternAvailablePropertyId:
      out->vt = VT_BOOL;
      out->boolVal = n.invoke_available ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case UIA_ValueValuePropertyId:
      if (n.value) {
        out->vt = VT_BSTR;
        out->bstrVal = Bstr(*n.value);
      }
      break;
    default:
      break;
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ElCachedProperty(IUIAutomationElement* self, PROPERTYID id,
                                           VARIANT* out) {
  return CachedValue(self, id, "GetCachedPropertyValue", out);
}

// The typed getters: the same cached values.
HRESULT CachedText(IUIAutomationElement* self, PROPERTYID id, const char* method, BSTR* out) {
  if (out == nullptr) return Refuse(method, "null out-pointer", E_POINTER);
  *out = nullptr;
  VARIANT v;
  if (HRESULT hr = CachedValue(self, id, method, &v); FAILED(hr)) return hr;
  *out = v.vt == VT_BSTR ? v.bstrVal : SysAllocString(L"");  // the string is taken over
  return S_OK;
}
HRESULT CachedFlag(IUIAutomationElement* self, PROPERTYID id, const char* method, BOOL* out) {
  if (out == nullptr) return Refuse(method, "null out-pointer", E_POINTER);
  *out = FALSE;
  VARIANT v;
  if (HRESULT hr = CachedValue(self, id, method, &v); FAILED(hr)) return hr;
  *out = v.vt == VT_BOOL && v.boolVal != VARIANT_FALSE ? TRUE : FALSE;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE ElCachedName(IUIAutomationElement* self, BSTR* out) {
  return CachedText(self, UIA_NamePropertyId, "get_CachedName", out);
}
HRESULT STDMETHODCALLTYPE ElCachedAutomationId(IUIAutomationElement* self, BSTR* out) {
  return CachedText(self, UIA_AutomationIdPropertyId, "get_CachedAutomationId", out);
}
HRESULT STDMETHODCALLTYPE ElCachedClassName(IUIAutomationElement* self, BSTR* out) {
  return CachedText(self, UIA_ClassNamePropertyId, "get_CachedClassName", out);
}
HRESULT STDMETHODCALLTYPE ElCachedEnabled(IUIAutomationElement* self, BOOL* out) {
  return CachedFlag(self, UIA_IsEnabledPropertyId, "get_CachedIsEnabled", out);
}
HRESULT STDMETHODCALLTYPE ElCachedControlElement(IUIAutomationElement* self, BOOL* out) {
  return CachedFlag(self, UIA_IsControlElementPropertyId, "get_CachedIsControlElement", out);
}
HRESULT STDMETHODCALLTYPE ElCachedType(IUIAutomationElement* self, CONTROLTYPEID* out) {
  if (out == nullptr) return Refuse("get_CachedControlType", "null out-pointer", E_POINTER);
  *out = 0;
  VARIANT v;
  if (HRESULT hr = CachedValue(self, UIA_ControlTypePropertyId, "get_CachedControlType", &v);
      FAILED(hr))
    return hr;
  *out = v.vt == VT_I4 ? v.lVal : 0;
  return S_OK;
}

// A cached pattern: the one the element offered at the request's moment, pressed live; none
// when it offered none. A pattern the request did not cache is refused, as the platform refuses it.
HRESULT STDMETHODCALLTYPE ElCachedPattern(IUIAutomationElement* self, PATTERNID id,
                                          IUnknown** out) {
  if (out == nullptr) return Refuse("GetCachedPattern", "null out-pointer", E_POINTER);
  *out = nullptr;
  const ElementPayload& e = OwnElement(self)->payload;
  if (!e.cache)
    return Refuse("GetCachedPattern", "an element that no cache request handed out", E_INVALIDARG);
  const std::vector<PATTERNID>& asked = e.cache->patterns;
  if (std::find(asked.begin(), asked.end(), id) == asked.end() ||
      !PropertiesCached(e.cache->scope, Depth(*e.cache->snapshot, e.position)))
    return Refuse("GetCachedPattern", "pattern " + std::to_string(id) + ", which was not cached",
                  E_INVALIDARG);
  const trel::uia::SnapshotNode& n = e.cache->snapshot->at(e.position);
  if (!n.Answers() || !n.properties_read) return trel::uia::kElementNotAvailable;
  if (!n.invoke) return S_OK;
  *out = reinterpret_cast<IUnknown*>(&Make<InvokeObj>(&g_invoke_vtbl, n.invoke)->iface);
  return S_OK;
}

// One call to the page: the simulator's snapshot of the request's scope at this moment, which
// every element handed out from it reads.
HRESULT STDMETHODCALLTYPE ElBuildCache(IUIAutomationElement* self,
                                       IUIAutomationCacheRequest* request,
                                       IUIAutomationElement** out) {
  if (out == nullptr) return Refuse("BuildUpdatedCache", "null out-pointer", E_POINTER);
  *out = nullptr;
  CacheRequestObj* r = OwnCacheRequest(request);
  if (r == nullptr)
    return Refuse("BuildUpdatedCache", "a cache request that is not its own", E_INVALIDARG);
  const CacheRequestState& state = r->payload;
  if (state.filter != CacheRequestState::Filter::RawView)
    return NotServed("BuildUpdatedCache", "a tree filter other than the raw view");
  const PageCall call("BuildUpdatedCache");
  auto taken =
      g_world->automation->TakeSnapshot(Live(self), static_cast<trel::uia::TreeScope>(state.scope));
  if (!taken.ok()) return taken.status;
  auto cache = std::make_shared<CacheTree>(
      CacheTree{taken.value, state.properties, state.patterns, state.scope});
  *out = NewElement(ElementPayload{Live(self), std::move(cache), 0});
  return S_OK;
}

// The cached children: no array when the request cached children here and there are none.
HRESULT STDMETHODCALLTYPE ElCachedChildren(IUIAutomationElement* self,
                                           IUIAutomationElementArray** out) {
  if (out == nullptr) return Refuse("GetCachedChildren", "null out-pointer", E_POINTER);
  *out = nullptr;
  const ElementPayload& e = OwnElement(self)->payload;
  if (!e.cache)
    return Refuse("GetCachedChildren", "an element that no cache request handed out", E_INVALIDARG);
  const trel::uia::Snapshot& snapshot = *e.cache->snapshot;
  if (!ChildrenCached(e.cache->scope, Depth(snapshot, e.position)))
    return Refuse("GetCachedChildren", "children that the request did not cache", E_INVALIDARG);
  const std::vector<int32_t>& children = snapshot.at(e.position).children;
  if (children.empty()) return S_OK;
  std::vector<ElementPayload> items;
  for (int32_t child : children) items.push_back({snapshot.at(child).element, e.cache, child});
  *out = &Make<CachedArrayObj>(&g_cached_array_vtbl, std::move(items))->iface;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CaQuery(IUIAutomationElementArray* self, REFIID riid, void** out) {
  return QueryFor(self, riid, out, IID_IUIAutomationElementArray);
}
ULONG STDMETHODCALLTYPE CaAddRef(IUIAutomationElementArray* self) {
  return AddRefOf<CachedArrayObj>(self);
}
ULONG STDMETHODCALLTYPE CaRelease(IUIAutomationElementArray* self) {
  return ReleaseOf<CachedArrayObj>(self);
}
HRESULT STDMETHODCALLTYPE CaLength(IUIAutomationElementArray* self, int* out) {
  if (out == nullptr) return Refuse("get_Length", "null out-pointer", E_POINTER);
  *out = static_cast<int>(reinterpret_cast<CachedArrayObj*>(self)->payload.size());
  return S_OK;
}
HRESULT STDMETHODCALLTYPE CaGet(IUIAutomationElementArray* self, int index,
                                IUIAutomationElement** out) {
  if (out == nullptr) return Refuse("GetElement", "null out-pointer", E_POINTER);
  *out = nullptr;
  const auto& items = reinterpret_cast<CachedArrayObj*>(self)->payload;
  if (index < 0 || static_cast<std::size_t>(index) >= items.size())
    return Refuse("GetElement", "index " + std::to_string(index), E_INVALIDARG);
  *out = NewElement(items[static_cast<std::size_t>(index)]);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CrQuery(IUIAutomationCacheRequest* self, REFIID riid, void** out) {
  return QueryFor(self, riid, out, IID_IUIAutomationCacheRequest);
}
ULONG STDMETHODCALLTYPE CrAddRef(IUIAutomationCacheRequest* self) {
  return AddRefOf<CacheRequestObj>(self);
}
ULONG STDMETHODCALLTYPE CrRelease(IUIAutomationCacheRequest* self) {
  return ReleaseOf<CacheRequestObj>(self);
}
HRESULT STDMETHODCALLTYPE CrAddProperty(IUIAutomationCacheRequest* self, PROPERTYID id) {
  if (id < 30000 || id >= 30200)
    return Refuse("AddProperty", "property " + std::to_string(id), E_INVALIDARG);
  if (!Cacheable(id)) return NotServed("AddProperty", "property " + std::to_string(id));
  OwnCacheRequest(self)->payload.properties.push_back(id);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE CrAddPattern(IUIAutomationCacheRequest* self, PATTERNID id) {
  if (id < 10000 || id >= 10050)
    return Refuse("AddPattern", "pattern " + std::to_string(id), E_INVALIDARG);
  if (id != UIA_InvokePatternId) return NotServed("AddPattern", "pattern " + std::to_string(id));
  OwnCacheRequest(self)->payload.patterns.push_back(id);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE CrGetScope(IUIAutomationCacheRequest* self, TreeScope* out) {
  if (out == nullptr) return Refuse("get_TreeScope", "null out-pointer", E_POINTER);
  *out = static_cast<TreeScope>(OwnCacheRequest(self)->payload.scope);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE CrPutScope(IUIAutomationCacheRequest* self, TreeScope scope) {
  if (!ValidScope(scope))
    return Refuse("put_TreeScope", "scope " + std::to_string(static_cast<int>(scope)),
                  E_INVALIDARG);
  OwnCacheRequest(self)->payload.scope = static_cast<int>(scope);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE CrPutFilter(IUIAutomationCacheRequest* self,
                                      IUIAutomationCondition* filter) {
  CondObj* c = OwnCondition(filter);
  if (c == nullptr)
    return Refuse("put_TreeFilter", "a condition that is not its own", E_INVALIDARG);
  OwnCacheRequest(self)->payload.filter = c->payload.get() == RawView().get()
                                              ? CacheRequestState::Filter::RawView
                                              : CacheRequestState::Filter::Other;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE CrGetMode(IUIAutomationCacheRequest* self, AutomationElementMode* out) {
  if (out == nullptr) return Refuse("get_AutomationElementMode", "null out-pointer", E_POINTER);
  *out = OwnCacheRequest(self)->payload.mode;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE CrPutMode(IUIAutomationCacheRequest*, AutomationElementMode mode) {
  if (mode == AutomationElementMode_Full) return S_OK;
  if (mode == AutomationElementMode_None)
    return NotServed("put_AutomationElementMode", "elements without a live reference");
  return Refuse("put_AutomationElementMode", "mode " + std::to_string(static_cast<int>(mode)),
                E_INVALIDARG);
}

// --- IUIAutomationTreeWalker -----------------------------------------------------------------

HRESULT STDMETHODCALLTYPE WaQuery(IUIAutomationTreeWalker* self, REFIID riid, void** out) {
  return QueryFor(self, riid, out, IID_IUIAutomationTreeWalker);
}
ULONG STDMETHODCALLTYPE WaAddRef(IUIAutomationTreeWalker* self) {
  return AddRefOf<WalkerObj>(self);
}
ULONG STDMETHODCALLTYPE WaRelease(IUIAutomationTreeWalker* self) {
  return ReleaseOf<WalkerObj>(self);
}
HRESULT STDMETHODCALLTYPE WaNext(IUIAutomationTreeWalker* self, IUIAutomationElement* element,
                                 IUIAutomationElement** out) {
  if (out == nullptr) return Refuse("GetNextSiblingElement", "null out-pointer", E_POINTER);
  *out = nullptr;
  ElementObj* e = OwnElement(element);
  if (e == nullptr)
    return Refuse("GetNextSiblingElement", "an element that is not its own", E_INVALIDARG);
  const PageCall call("GetNextSiblingElement");
  auto next =
      reinterpret_cast<WalkerObj*>(self)->payload->GetNextSiblingElement(e->payload.element);
  if (!next.ok()) return next.status;
  if (next.value) *out = NewElement(next.value);
  return S_OK;
}

// --- conditions ------------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE CoQuery(IUIAutomationPropertyCondition* self, REFIID riid, void** out) {
  if (out != nullptr && IsEqualIID(riid, IID_IUIAutomationCondition)) {
    *out = self;
    AddRefOf<CondObj>(self);
    return S_OK;
  }
  return QueryFor(self, riid, out, IID_IUIAutomationPropertyCondition);
}
ULONG STDMETHODCALLTYPE CoAddRef(IUIAutomationPropertyCondition* self) {
  return AddRefOf<CondObj>(self);
}
ULONG STDMETHODCALLTYPE CoRelease(IUIAutomationPropertyCondition* self) {
  return ReleaseOf<CondObj>(self);
}

IUIAutomationCondition* NewCondition(const ConditionRef& c) {
  return reinterpret_cast<IUIAutomationCondition*>(&Make<CondObj>(&g_condition_vtbl, c)->iface);
}

// The value a property condition needs: the platform refuses a VARIANT of another type.
HRESULT ConditionValue(const char* method, PROPERTYID id, const VARIANT& v,
                       trel::uia::PropertyValue& out) {
  switch (id) {
    case UIA_NamePropertyId:
    case UIA_ClassNamePropertyId:
    case UIA_AutomationIdPropertyId:
      if (v.vt != VT_BSTR) break;
      out = trel::win32::Utf8(v.bstrVal ? v.bstrVal : L"");
      return S_OK;
    case UIA_ControlTypePropertyId:
      if (v.vt != VT_I4) break;
      out = static_cast<int32_t>(v.lVal);
      return S_OK;
    case UIA_IsEnabledPropertyId:
      if (v.vt != VT_BOOL) break;
      out = v.boolVal != VARIANT_FALSE;
      return S_OK;
    default:
      return Refuse(method, "property " + std::to_string(id), E_INVALIDARG);
  }
  return Refuse(method,
                "property " + std::to_string(id) + " with VARIANT type " + std::to_string(v.vt),
                E_INVALIDARG);
}

// --- IUIAutomation ---------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE AuQuery(IUIAutomation* self, REFIID riid, void** out) {
  return QueryFor(self, riid, out, IID_IUIAutomation);
}
ULONG STDMETHODCALLTYPE AuAddRef(IUIAutomation* self) {
  return AddRefOf<AutomationObj>(self);
}
ULONG STDMETHODCALLTYPE AuRelease(IUIAutomation* self) {
  return ReleaseOf<AutomationObj>(self);
}

HRESULT STDMETHODCALLTYPE AuRoot(IUIAutomation*, IUIAutomationElement** out) {
  if (out == nullptr) return Refuse("GetRootElement", "null out-pointer", E_POINTER);
  *out = NewElement(g_world->automation->ElementFromDesktopHandle().value);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE AuFromHandle(IUIAutomation*, UIA_HWND hwnd, IUIAutomationElement** out) {
  if (out == nullptr) return Refuse("ElementFromHandle", "null out-pointer", E_POINTER);
  *out = nullptr;
  if (hwnd != GetDesktopWindow())
    return Refuse("ElementFromHandle", "a window the simulated page does not have", E_INVALIDARG);
  *out = NewElement(g_world->automation->ElementFromDesktopHandle().value);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE AuControlWalker(IUIAutomation*, IUIAutomationTreeWalker** out) {
  if (out == nullptr) return Refuse("get_ControlViewWalker", "null out-pointer", E_POINTER);
  *out = &Make<WalkerObj>(&g_walker_vtbl, g_world->walker)->iface;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE AuTrue(IUIAutomation*, IUIAutomationCondition** out) {
  if (out == nullptr) return Refuse("CreateTrueCondition", "null out-pointer", E_POINTER);
  *out = NewCondition(RawView());
  return S_OK;
}

HRESULT STDMETHODCALLTYPE AuRawView(IUIAutomation*, IUIAutomationCondition** out) {
  if (out == nullptr) return Refuse("get_RawViewCondition", "null out-pointer", E_POINTER);
  *out = NewCondition(RawView());
  return S_OK;
}

HRESULT STDMETHODCALLTYPE AuCacheRequest(IUIAutomation*, IUIAutomationCacheRequest** out) {
  if (out == nullptr) return Refuse("CreateCacheRequest", "null out-pointer", E_POINTER);
  *out = &Make<CacheRequestObj>(&g_cache_request_vtbl, CacheRequestState{})->iface;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE AuPropertyEx(IUIAutomation*, PROPERTYID id, VARIANT value,
                                       PropertyConditionFlags flags, IUIAutomationCondition** out) {
  if (out == nullptr) return Refuse("CreatePropertyConditionEx", "null out-pointer", E_POINTER);
  *out = nullptr;
  if (static_cast<int>(flags) < 0 || static_cast<int>(flags) > 3)
    return Refuse("CreatePropertyConditionEx", "flags " + std::to_string(flags), E_INVALIDARG);
  if (flags != PropertyConditionFlags_None)
    Log("CreatePropertyConditionEx: flags " + std::to_string(flags) + " served as none");
  trel::uia::PropertyValue v;
  if (HRESULT hr = ConditionValue("CreatePropertyConditionEx", id, value, v); FAILED(hr)) return hr;
  auto c = g_world->automation->CreatePropertyCondition(id, v);
  if (!c.ok()) return c.status;
  *out = NewCondition(c.value);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE AuProperty(IUIAutomation* self, PROPERTYID id, VARIANT value,
                                     IUIAutomationCondition** out) {
  if (out == nullptr) return Refuse("CreatePropertyCondition", "null out-pointer", E_POINTER);
  *out = nullptr;
  trel::uia::PropertyValue v;
  if (HRESULT hr = ConditionValue("CreatePropertyCondition", id, value, v); FAILED(hr)) return hr;
  return AuPropertyEx(self, id, value, PropertyConditionFlags_None, out);
}

HRESULT STDMETHODCALLTYPE AuAnd(IUIAutomation*, IUIAutomationCondition* a,
                                IUIAutomationCondition* b, IUIAutomationCondition** out) {
  if (out == nullptr) return Refuse("CreateAndCondition", "null out-pointer", E_POINTER);
  *out = nullptr;
  CondObj* ca = OwnCondition(a);
  CondObj* cb = OwnCondition(b);
  if (ca == nullptr || cb == nullptr)
    return Refuse("CreateAndCondition", "a condition that is not its own", E_INVALIDARG);
  auto c = g_world->automation->CreateAndCondition(ca->payload, cb->payload);
  if (!c.ok()) return c.status;
  *out = NewCondition(c.value);
  return S_OK;
}

bool ReadIds(SAFEARRAY* a, trel::uia::RuntimeId& out) {
  VARTYPE type = VT_EMPTY;
  if (a == nullptr || SafeArrayGetDim(a) != 1 || FAILED(SafeArrayGetVartype(a, &type)) ||
      type != VT_I4)
    return false;
  LONG lower = 0;
  LONG upper = -1;
  SafeArrayGetLBound(a, 1, &lower);
  SafeArrayGetUBound(a, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    LONG v = 0;
    SafeArrayGetElement(a, &i, &v);
    out.push_back(v);
  }
  return true;
}

HRESULT STDMETHODCALLTYPE AuCompareIds(IUIAutomation*, SAFEARRAY* a, SAFEARRAY* b, BOOL* same) {
  if (same == nullptr) return Refuse("CompareRuntimeIds", "null out-pointer", E_POINTER);
  trel::uia::RuntimeId ia;
  trel::uia::RuntimeId ib;
  if (!ReadIds(a, ia) || !ReadIds(b, ib))
    return Refuse("CompareRuntimeIds", "an array that is no runtime id", E_INVALIDARG);
  *same = ia == ib ? TRUE : FALSE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE AuCompareElements(IUIAutomation*, IUIAutomationElement* a,
                                            IUIAutomationElement* b, BOOL* same) {
  if (same == nullptr) return Refuse("CompareElements", "null out-pointer", E_POINTER);
  ElementObj* ea = OwnElement(a);
  ElementObj* eb = OwnElement(b);
  if (ea == nullptr || eb == nullptr)
    return Refuse("CompareElements", "an element that is not its own", E_INVALIDARG);
  const PageCall call("CompareElements");
  auto ia = ea->payload.element->GetRuntimeId();
  auto ib = eb->payload.element->GetRuntimeId();
  *same = ia.ok() && ib.ok() && ia.value == ib.value ? TRUE : FALSE;
  return S_OK;
}

// --- the page's change events ---------------------------------------------------------------

// The server tells of the page's changes as UI Automation does, on a thread of its own: every
// millisecond or so it asks the simulated browser what changed within each watched subtree
// (sim_change_watch.h) and tells the handler registered there: a structure handler that the
// subtree's children were invalidated, a property handler that a name changed (the tool counts
// every event alike).
struct Registration {
  ElementRef root;
  bool structure = false;
  IUnknown* handler = nullptr;  // a reference of the server's own
  trel::uia::ChangeWatchRef watch;
  uint64_t told = 0;
};
std::vector<Registration> g_registrations;
bool g_telling = false;

DWORD WINAPI TellChanges(void*) {
  while (true) {
    Sleep(1);
    const PageLock page;
    for (Registration& r : g_registrations) {
      const uint64_t changes = r.watch->Changes();
      if (changes == r.told) continue;
      r.told = changes;
      IUIAutomationElement* sender = NewElement(r.root);
      if (r.structure) {
        auto* h = reinterpret_cast<IUIAutomationStructureChangedEventHandler*>(r.handler);
        h->lpVtbl->HandleStructureChangedEvent(h, sender, StructureChangeType_ChildrenInvalidated,
                                               nullptr);
      } else {
        auto* h = reinterpret_cast<IUIAutomationPropertyChangedEventHandler*>(r.handler);
        VARIANT name;
        VariantInit(&name);
        h->lpVtbl->HandlePropertyChangedEvent(h, sender, UIA_NamePropertyId, name);
      }
      sender->lpVtbl->Release(sender);
    }
  }
  return 0;
}

HRESULT Register(const char* method, IUIAutomationElement* element, TreeScope scope,
                 IUIAutomationCacheRequest* request, IUnknown* handler, bool structure) {
  if (OwnElement(element) == nullptr)
    return Refuse(method, "an element that is not its own", E_INVALIDARG);
  if (handler == nullptr) return Refuse(method, "no handler", E_POINTER);
  if (request != nullptr) return NotServed(method, "a cache request with the events");
  if (scope != TreeScope_SubTree) return NotServed(method, "a scope other than the subtree");
  const PageCall call(method);
  auto watch = g_world->automation->WatchChanges(Live(element));
  if (!watch.ok() || !watch.value) return watch.ok() ? E_FAIL : watch.status;
  handler->lpVtbl->AddRef(handler);
  g_registrations.push_back(Registration{Live(element), structure, handler, watch.value, 0});
  if (!g_telling) {
    HANDLE thread = CreateThread(nullptr, 0, TellChanges, nullptr, 0, nullptr);
    if (thread != nullptr) CloseHandle(thread);
    g_telling = thread != nullptr;
  }
  return S_OK;
}

HRESULT Unregister(const char* method, IUIAutomationElement* element, IUnknown* handler,
                   bool structure) {
  if (OwnElement(element) == nullptr)
    return Refuse(method, "an element that is not its own", E_INVALIDARG);
  const PageLock page;
  for (auto it = g_registrations.begin(); it != g_registrations.end(); ++it) {
    if (it->structure != structure || it->handler != handler || it->root != Live(element)) continue;
    it->handler->lpVtbl->Release(it->handler);
    g_registrations.erase(it);
    return S_OK;
  }
  return Refuse(method, "a handler not registered there", E_INVALIDARG);
}

HRESULT STDMETHODCALLTYPE AuAddStructure(IUIAutomation*, IUIAutomationElement* element,
                                         TreeScope scope, IUIAutomationCacheRequest* request,
                                         IUIAutomationStructureChangedEventHandler* handler) {
  return Register("AddStructureChangedEventHandler", element, scope, request,
                  reinterpret_cast<IUnknown*>(handler), true);
}

HRESULT STDMETHODCALLTYPE AuAddProperties(IUIAutomation*, IUIAutomationElement* element,
                                          TreeScope scope, IUIAutomationCacheRequest* request,
                                          IUIAutomationPropertyChangedEventHandler* handler,
                                          PROPERTYID* properties, int count) {
  if (properties == nullptr || count <= 0)
    return Refuse("AddPropertyChangedEventHandlerNativeArray", "no properties", E_INVALIDARG);
  return Register("AddPropertyChangedEventHandlerNativeArray", element, scope, request,
                  reinterpret_cast<IUnknown*>(handler), false);
}

HRESULT STDMETHODCALLTYPE AuRemoveStructure(IUIAutomation*, IUIAutomationElement* element,
                                            IUIAutomationStructureChangedEventHandler* handler) {
  return Unregister("RemoveStructureChangedEventHandler", element,
                    reinterpret_cast<IUnknown*>(handler), true);
}

HRESULT STDMETHODCALLTYPE AuRemoveProperties(IUIAutomation*, IUIAutomationElement* element,
                                             IUIAutomationPropertyChangedEventHandler* handler) {
  return Unregister("RemovePropertyChangedEventHandler", element,
                    reinterpret_cast<IUnknown*>(handler), false);
}

HRESULT STDMETHODCALLTYPE AuRemoveAll(IUIAutomation*) {
  const PageLock page;
  for (Registration& r : g_registrations) r.handler->lpVtbl->Release(r.handler);
  g_registrations.clear();
  return S_OK;
}

// --- IUIAutomationInvokePattern --------------------------------------------------------------

HRESULT STDMETHODCALLTYPE InQuery(void* self, REFIID riid, void** out) {
  return QueryFor(self, riid, out, kIidInvokePattern);
}
ULONG STDMETHODCALLTYPE InAddRef(void* self) {
  return AddRefOf<InvokeObj>(self);
}
ULONG STDMETHODCALLTYPE InRelease(void* self) {
  return ReleaseOf<InvokeObj>(self);
}
HRESULT STDMETHODCALLTYPE InInvoke(void* self) {
  const PageCall call("Invoke");
  const HRESULT hr = static_cast<InvokeObj*>(self)->payload->Invoke();
  WriteState();
  return hr;
}

// --- the class factory -----------------------------------------------------------------------

struct Factory {
  IClassFactory iface;
};

HRESULT STDMETHODCALLTYPE FaQuery(IClassFactory* self, REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
    *out = self;
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE FaAddRef(IClassFactory*) {
  return 2;
}
ULONG STDMETHODCALLTYPE FaRelease(IClassFactory*) {
  return 1;
}
HRESULT STDMETHODCALLTYPE FaCreate(IClassFactory*, IUnknown* outer, REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  if (TheWorld() == nullptr) return E_FAIL;
  auto* automation = Make<AutomationObj>(&g_automation_vtbl, 0);
  const HRESULT hr = AuQuery(&automation->iface, riid, out);
  AuRelease(&automation->iface);
  return hr;
}
HRESULT STDMETHODCALLTYPE FaLock(IClassFactory*, BOOL lock) {
  lock ? ++g_server_locks : --g_server_locks;
  return S_OK;
}

IClassFactoryVtbl g_factory_vtbl = {FaQuery, FaAddRef, FaRelease, FaCreate, FaLock};
Factory g_factory = {{&g_factory_vtbl}};

void BuildVtables() {
  FillNotImplemented(g_element_vtbl);
  g_element_vtbl.QueryInterface = ElQuery;
  g_element_vtbl.AddRef = ElAddRef;
  g_element_vtbl.Release = ElRelease;
  g_element_vtbl.FindFirst = ElFindFirst;
  g_element_vtbl.FindAll = ElFindAll;
  g_element_vtbl.get_CurrentName = ElName;
  g_element_vtbl.get_CurrentControlType = ElType;
  g_element_vtbl.get_CurrentIsEnabled = ElEnabled;
  g_element_vtbl.GetCurrentPropertyValue = ElProperty;
  g_element_vtbl.GetCurrentPattern = ElPattern;
  g_element_vtbl.GetCachedPattern = ElCachedPattern;
  g_element_vtbl.GetRuntimeId = ElRuntimeId;
  g_element_vtbl.BuildUpdatedCache = ElBuildCache;
  g_element_vtbl.GetCachedChildren = ElCachedChildren;
  g_element_vtbl.GetCachedPropertyValue = ElCachedProperty;
  g_element_vtbl.get_CachedName = ElCachedName;
  g_element_vtbl.get_CachedControlType = ElCachedType;
  g_element_vtbl.get_CachedIsEnabled = ElCachedEnabled;
  g_element_vtbl.get_CachedAutomationId = ElCachedAutomationId;
  g_element_vtbl.get_CachedClassName = ElCachedClassName;
  g_element_vtbl.get_CachedIsControlElement = ElCachedControlElement;

  FillNotImplemented(g_array_vtbl);
  g_array_vtbl.QueryInterface = ArQuery;
  g_array_vtbl.AddRef = ArAddRef;
  g_array_vtbl.Release = ArRelease;
  g_array_vtbl.get_Length = ArLength;
  g_array_vtbl.GetElement = ArGet;

  FillNotImplemented(g_cached_array_vtbl);
  g_cached_array_vtbl.QueryInterface = CaQuery;
  g_cached_array_vtbl.AddRef = CaAddRef;
  g_cached_array_vtbl.Release = CaRelease;
  g_cached_array_vtbl.get_Length = CaLength;
  g_cached_array_vtbl.GetElement = CaGet;

  FillNotImplemented(g_cache_request_vtbl);
  g_cache_request_vtbl.QueryInterface = CrQuery;
  g_cache_request_vtbl.AddRef = CrAddRef;
  g_cache_request_vtbl.Release = CrRelease;
  g_cache_request_vtbl.AddProperty = CrAddProperty;
  g_cache_request_vtbl.AddPattern = CrAddPattern;
  g_cache_request_vtbl.get_TreeScope = CrGetScope;
  g_cache_request_vtbl.put_TreeScope = CrPutScope;
  g_cache_request_vtbl.put_TreeFilter = CrPutFilter;
  g_cache_request_vtbl.get_AutomationElementMode = CrGetMode;
  g_cache_request_vtbl.put_AutomationElementMode = CrPutMode;

  FillNotImplemented(g_walker_vtbl);
  g_walker_vtbl.QueryInterface = WaQuery;
  g_walker_vtbl.AddRef = WaAddRef;
  g_walker_vtbl.Release = WaRelease;
  g_walker_vtbl.GetNextSiblingElement = WaNext;

  FillNotImplemented(g_condition_vtbl);
  g_condition_vtbl.QueryInterface = CoQuery;
  g_condition_vtbl.AddRef = CoAddRef;
  g_condition_vtbl.Release = CoRelease;

  g_invoke_vtbl = {InQuery, InAddRef, InRelease, InInvoke};

  FillNotImplemented(g_automation_vtbl);
  g_automation_vtbl.QueryInterface = AuQuery;
  g_automation_vtbl.AddRef = AuAddRef;
  g_automation_vtbl.Release = AuRelease;
  g_automation_vtbl.CompareElements = AuCompareElements;
  g_automation_vtbl.CompareRuntimeIds = AuCompareIds;
  g_automation_vtbl.GetRootElement = AuRoot;
  g_automation_vtbl.ElementFromHandle = AuFromHandle;
  g_automation_vtbl.get_ControlViewWalker = AuControlWalker;
  g_automation_vtbl.CreateTrueCondition = AuTrue;
  g_automation_vtbl.CreatePropertyCondition = AuProperty;
  g_automation_vtbl.CreatePropertyConditionEx = AuPropertyEx;
  g_automation_vtbl.CreateAndCondition = AuAnd;
  g_automation_vtbl.get_RawViewCondition = AuRawView;
  g_automation_vtbl.CreateCacheRequest = AuCacheRequest;
  g_automation_vtbl.AddStructureChangedEventHandler = AuAddStructure;
  g_automation_vtbl.AddPropertyChangedEventHandlerNativeArray = AuAddProperties;
  g_automation_vtbl.RemoveStructureChangedEventHandler = AuRemoveStructure;
  g_automation_vtbl.RemovePropertyChangedEventHandler = AuRemoveProperties;
  g_automation_vtbl.RemoveAllEventHandlers = AuRemoveAll;
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    InitializeCriticalSection(&g_page_lock);
    BuildVtables();
  }
  if (reason == DLL_PROCESS_DETACH) {
    WriteState();
    std::string calls;
    for (const auto& [method, count] : g_page_calls)
      calls += (calls.empty() ? "" : ", ") + method + " " + std::to_string(count);
    Log("calls to the page: " + std::to_string(g_page_calls_total) + " (" + calls + ")");
    Log("objects handed out: " + std::to_string(g_made.load()) +
        ", never released: " + std::to_string(g_live.load()));
  }
  return TRUE;
}

HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!IsEqualCLSID(clsid, CLSID_CUIAutomation8) && !IsEqualCLSID(clsid, CLSID_CUIAutomation))
    return CLASS_E_CLASSNOTAVAILABLE;
  return FaQuery(&g_factory.iface, riid, out);
}

// For the tests that load the server themselves: the calls that have reached the page so far (a
// cache request counts once).
long WINAPI UiaServerPageCalls() {
  return g_page_calls_total;
}

// The objects handed out and not yet released.
long WINAPI UiaServerLiveObjects() {
  return g_live.load();
}

// The simulated page lives as long as the process: the server is never unloaded before.
HRESULT WINAPI DllCanUnloadNow() {
  return S_FALSE;
}

}  // extern "C"
