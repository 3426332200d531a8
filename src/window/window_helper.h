// Brings the tool's window above the browser before a message box.
#pragma once

#include "common/event_pump.h"
#include "window/main_window.h"

namespace trel {

void BringFormToFront(MainWindow& window, EventPump& pump);

}  // namespace trel
