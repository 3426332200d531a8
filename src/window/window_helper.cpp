#include "window/window_helper.h"

namespace trel {

void BringFormToFront(MainWindow& window, EventPump& pump) {
  window.ActivateByCaption(window.Caption());
  pump.DoEvents();
  window.SetWindowPos(kHwndTopmost, kSwpNoMove | kSwpNoSize);
  pump.DoEvents();
  window.SetWindowPos(kHwndNoTopmost, kSwpShowWindow | kSwpNoMove | kSwpNoSize);
  pump.DoEvents();
}

}  // namespace trel
