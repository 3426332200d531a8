// Keeps the PC and its display awake for as long as it lives: the span of a run.
#pragma once

#include "window/main_window.h"

namespace trel {

class AwakeWhileRunning {
 public:
  explicit AwakeWhileRunning(MainWindow& window) : window_(window) { window_.KeepAwake(true); }
  ~AwakeWhileRunning() { window_.KeepAwake(false); }
  AwakeWhileRunning(const AwakeWhileRunning&) = delete;
  AwakeWhileRunning& operator=(const AwakeWhileRunning&) = delete;

 private:
  MainWindow& window_;
};

}  // namespace trel
