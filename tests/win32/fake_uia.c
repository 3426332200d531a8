#include "fake_uia.h"

#include <ole2.h>
#include <uiautomationclient.h>

typedef struct FakeElement {
  IUIAutomationElement iface;
  LONG refs;
  FakeConfig* config;
} FakeElement;

typedef struct FakeArray {
  IUIAutomationElementArray iface;
  LONG refs;
  FakeConfig* config;
  int count;
} FakeArray;

static HRESULT STDMETHODCALLTYPE ElQuery(IUIAutomationElement* self, REFIID riid, void** out) {
  if (IsEqualIID(riid, &IID_IUnknown) || IsEqualIID(riid, &IID_IUIAutomationElement)) {
    *out = self;
    self->lpVtbl->AddRef(self);
    return S_OK;
  }
  *out = NULL;
  return E_NOINTERFACE;
}

static ULONG STDMETHODCALLTYPE ElAddRef(IUIAutomationElement* self) {
  return (ULONG)InterlockedIncrement(&((FakeElement*)self)->refs);
}

static ULONG STDMETHODCALLTYPE ElRelease(IUIAutomationElement* self) {
  FakeElement* e = (FakeElement*)self;
  LONG n = InterlockedDecrement(&e->refs);
  if (n == 0) {
    InterlockedDecrement(&e->config->live_objects);
    HeapFree(GetProcessHeap(), 0, e);
  }
  return (ULONG)n;
}

static HRESULT STDMETHODCALLTYPE ElFindFirst(IUIAutomationElement* self, enum TreeScope scope,
                                             IUIAutomationCondition* condition,
                                             IUIAutomationElement** found) {
  FakeConfig* c = ((FakeElement*)self)->config;
  (void)scope;
  (void)condition;
  c->find_calls++;
  *found = NULL;
  if (FAILED(c->find_status)) return c->find_status;
  if (c->find_gives_element) *found = FakeElementNew(c);
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE ArQuery(IUIAutomationElementArray* self, REFIID riid, void** out) {
  if (IsEqualIID(riid, &IID_IUnknown) || IsEqualIID(riid, &IID_IUIAutomationElementArray)) {
    *out = self;
    self->lpVtbl->AddRef(self);
    return S_OK;
  }
  *out = NULL;
  return E_NOINTERFACE;
}

static ULONG STDMETHODCALLTYPE ArAddRef(IUIAutomationElementArray* self) {
  return (ULONG)InterlockedIncrement(&((FakeArray*)self)->refs);
}

static ULONG STDMETHODCALLTYPE ArRelease(IUIAutomationElementArray* self) {
  FakeArray* a = (FakeArray*)self;
  LONG n = InterlockedDecrement(&a->refs);
  if (n == 0) {
    InterlockedDecrement(&a->config->live_objects);
    HeapFree(GetProcessHeap(), 0, a);
  }
  return (ULONG)n;
}

static HRESULT STDMETHODCALLTYPE ArLength(IUIAutomationElementArray* self, int* length) {
  *length = ((FakeArray*)self)->count;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE ArGet(IUIAutomationElementArray* self, int index,
                                       IUIAutomationElement** element) {
  FakeArray* a = (FakeArray*)self;
  *element = NULL;
  if (index < 0 || index >= a->count) return E_INVALIDARG;
  *element = FakeElementNew(a->config);
  return S_OK;
}

static IUIAutomationElementArrayVtbl array_vtbl = {
    .QueryInterface = ArQuery,
    .AddRef = ArAddRef,
    .Release = ArRelease,
    .get_Length = ArLength,
    .GetElement = ArGet,
};

static HRESULT STDMETHODCALLTYPE ElFindAll(IUIAutomationElement* self, enum TreeScope scope,
                                           IUIAutomationCondition* condition,
                                           IUIAutomationElementArray** found) {
  FakeConfig* c = ((FakeElement*)self)->config;
  FakeArray* a;
  (void)scope;
  (void)condition;
  c->find_calls++;
  *found = NULL;
  if (FAILED(c->find_status)) return c->find_status;
  if (c->find_all_null && c->find_all_count == 0) return S_OK;
  a = (FakeArray*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(FakeArray));
  a->iface.lpVtbl = &array_vtbl;
  a->refs = 1;
  a->config = c;
  a->count = c->find_all_count;
  InterlockedIncrement(&c->live_objects);
  *found = &a->iface;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE ElName(IUIAutomationElement* self, BSTR* name) {
  FakeConfig* c = ((FakeElement*)self)->config;
  c->name_calls++;
  *name = NULL;
  if (FAILED(c->name_status)) return c->name_status;
  *name = SysAllocString(c->name ? c->name : L"");
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE ElType(IUIAutomationElement* self, CONTROLTYPEID* type) {
  (void)self;
  *type = 50000;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE ElEnabled(IUIAutomationElement* self, BOOL* enabled) {
  (void)self;
  *enabled = TRUE;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE ElProperty(IUIAutomationElement* self, PROPERTYID id,
                                            VARIANT* value) {
  (void)self;
  VariantInit(value);
  if (id == 30031) {
    value->vt = VT_BOOL;
    value->boolVal = VARIANT_TRUE;
  } else if (id == 30005) {
    value->vt = VT_BSTR;
    value->bstrVal = SysAllocString(L"名前");
  }
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE ElPattern(IUIAutomationElement* self, PATTERNID id,
                                           IUnknown** pattern) {
  (void)self;
  (void)id;
  *pattern = NULL;
  return S_OK;
}

static HRESULT STDMETHODCALLTYPE ElRuntimeId(IUIAutomationElement* self, SAFEARRAY** id) {
  FakeConfig* c = ((FakeElement*)self)->config;
  LONG i;
  *id = NULL;
  if (FAILED(c->runtime_id_status)) return c->runtime_id_status;
  *id = SafeArrayCreateVector(VT_I4, 0, (ULONG)c->runtime_id_length);
  for (i = 0; i < c->runtime_id_length; ++i) SafeArrayPutElement(*id, &i, &c->runtime_id[i]);
  return S_OK;
}

static IUIAutomationElementVtbl element_vtbl = {
    .QueryInterface = ElQuery,
    .AddRef = ElAddRef,
    .Release = ElRelease,
    .FindFirst = ElFindFirst,
    .FindAll = ElFindAll,
    .get_CurrentName = ElName,
    .get_CurrentControlType = ElType,
    .get_CurrentIsEnabled = ElEnabled,
    .GetCurrentPropertyValue = ElProperty,
    .GetCurrentPattern = ElPattern,
    .GetRuntimeId = ElRuntimeId,
};

IUIAutomationElement* FakeElementNew(FakeConfig* config) {
  FakeElement* e = (FakeElement*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(FakeElement));
  e->iface.lpVtbl = &element_vtbl;
  e->refs = 1;
  e->config = config;
  InterlockedIncrement(&config->live_objects);
  return &e->iface;
}

typedef struct FakeCondition {
  IUIAutomationCondition iface;
  LONG refs;
  FakeConfig* config;
} FakeCondition;

static HRESULT STDMETHODCALLTYPE CoQuery(IUIAutomationCondition* self, REFIID riid, void** out) {
  if (IsEqualIID(riid, &IID_IUnknown) || IsEqualIID(riid, &IID_IUIAutomationCondition)) {
    *out = self;
    self->lpVtbl->AddRef(self);
    return S_OK;
  }
  *out = NULL;
  return E_NOINTERFACE;
}

static ULONG STDMETHODCALLTYPE CoAddRef(IUIAutomationCondition* self) {
  return (ULONG)InterlockedIncrement(&((FakeCondition*)self)->refs);
}

static ULONG STDMETHODCALLTYPE CoRelease(IUIAutomationCondition* self) {
  FakeCondition* c = (FakeCondition*)self;
  LONG n = InterlockedDecrement(&c->refs);
  if (n == 0) {
    InterlockedDecrement(&c->config->live_objects);
    HeapFree(GetProcessHeap(), 0, c);
  }
  return (ULONG)n;
}

static IUIAutomationConditionVtbl condition_vtbl = {
    .QueryInterface = CoQuery,
    .AddRef = CoAddRef,
    .Release = CoRelease,
};

IUIAutomationCondition* FakeConditionNew(FakeConfig* config) {
  FakeCondition* c =
      (FakeCondition*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(FakeCondition));
  c->iface.lpVtbl = &condition_vtbl;
  c->refs = 1;
  c->config = config;
  InterlockedIncrement(&config->live_objects);
  return &c->iface;
}
