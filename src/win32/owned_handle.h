// Windows handles owned like the COM objects: each freed once, by the call that frees its kind.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace trel::win32 {

struct CloseKernelHandle {
  void operator()(HANDLE h) const {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};
struct DeleteGdiObject {
  void operator()(HGDIOBJ h) const { DeleteObject(h); }
};
struct DestroyIconHandle {
  void operator()(HICON h) const { DestroyIcon(h); }
};

// A file, mutex, waitable timer or other kernel object.
using KernelHandle = std::unique_ptr<void, CloseKernelHandle>;
// A font or a bitmap.
template <class T>
using GdiObject = std::unique_ptr<std::remove_pointer_t<T>, DeleteGdiObject>;
using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, DestroyIconHandle>;

}  // namespace trel::win32
