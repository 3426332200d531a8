/* Small fake UI Automation elements and element arrays of the tests' own, made in C on the
   platform's own interface layout, to test the COM backend without a UI Automation provider. */
#ifndef TRELBICK_TESTS_FAKE_UIA_H
#define TRELBICK_TESTS_FAKE_UIA_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

struct IUIAutomationElement;
struct IUIAutomationElementArray;
struct IUIAutomationCondition;

typedef struct FakeConfig {
  HRESULT find_status;       /* what FindFirst and FindAll answer */
  int find_gives_element;    /* FindFirst: 1 hands back a new fake element, 0 none */
  int find_all_count;        /* FindAll: elements in the array */
  int find_all_null;         /* FindAll: 1 answers S_OK with no array when it finds nothing */
  HRESULT name_status;       /* what get_CurrentName answers */
  const wchar_t* name;       /* the name given */
  HRESULT runtime_id_status; /* what GetRuntimeId answers */
  int runtime_id_length;     /* the id's parts, a SAFEARRAY of VT_I4 */
  LONG runtime_id[4];
  int find_calls; /* counted */
  int name_calls;
  LONG live_objects; /* fake objects not yet released */
} FakeConfig;

struct IUIAutomationElement* FakeElementNew(FakeConfig* config);
struct IUIAutomationCondition* FakeConditionNew(FakeConfig* config);

#ifdef __cplusplus
}
#endif

#endif
