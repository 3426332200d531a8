// Tells whether another copy of the tool runs, through a named mutex held for the process's life.
#pragma once

#include "win32/owned_handle.h"

namespace trel::win32 {

class SingleInstance {
 public:
  explicit SingleInstance(const wchar_t* name = L"Local\\Trelbick.SingleInstance");
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;
  // Another process held the mutex first.
  bool another_running() const { return another_; }

 private:
  KernelHandle mutex_;
  bool another_ = false;
};

}  // namespace trel::win32
