// Windows' own DLLs taken from the system folder only, never from the program's folder, where a
// downloaded file of the same name could lie beside a program started from Downloads.
#pragma once

#include <string>

namespace trel::win32 {

// Makes the process look for DLLs it loads by name in the system folder only (at start-up).
void SearchDllsInSystemFolderOnly();

// A DLL of the system folder, loaded at run time and freed at the end.
class SystemLibrary {
 public:
  explicit SystemLibrary(const wchar_t* name);
  ~SystemLibrary();
  SystemLibrary(const SystemLibrary&) = delete;
  SystemLibrary& operator=(const SystemLibrary&) = delete;

  bool loaded() const { return module_ != nullptr; }
  // The address of an exported function, or null.
  void* Find(const char* function) const;

 private:
  void* module_ = nullptr;
};

}  // namespace trel::win32
