#include "win32/com_runtime_id.h"

#include <windows.h>

namespace trel::win32 {

uia::Result<uia::RuntimeId> RuntimeIdFrom(SAFEARRAY* ids) {
  VARTYPE type = VT_EMPTY;
  if (ids == nullptr || SafeArrayGetDim(ids) != 1 || FAILED(SafeArrayGetVartype(ids, &type)) ||
      type != VT_I4)
    return {E_UNEXPECTED, {}};
  LONG lower = 0;
  LONG upper = -1;
  if (FAILED(SafeArrayGetLBound(ids, 1, &lower)) || FAILED(SafeArrayGetUBound(ids, 1, &upper)))
    return {E_UNEXPECTED, {}};
  uia::RuntimeId id;
  for (LONG i = lower; i <= upper; ++i) {
    LONG value = 0;
    if (FAILED(SafeArrayGetElement(ids, &i, &value))) return {E_UNEXPECTED, {}};
    id.push_back(static_cast<int32_t>(value));
  }
  return {S_OK, std::move(id)};
}

}  // namespace trel::win32
