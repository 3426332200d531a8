#include "win32/single_instance.h"

#include <windows.h>

namespace trel::win32 {

SingleInstance::SingleInstance(const wchar_t* name) {
  mutex_.reset(CreateMutexW(nullptr, FALSE, name));
  another_ = mutex_ != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace trel::win32
