// An element's runtime id as the platform hands it over: a one-dimensional SAFEARRAY of VT_I4.
#pragma once

// clang-format off
#include <windows.h>
#include <oleauto.h>
// clang-format on

#include "uia/automation.h"

namespace trel::win32 {

// The id held in `ids` (not taken over); E_UNEXPECTED when the array is none or of another kind.
uia::Result<uia::RuntimeId> RuntimeIdFrom(SAFEARRAY* ids);

}  // namespace trel::win32
