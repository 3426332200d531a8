// The process-wide automation objects and the services every wait uses.
#pragma once

#include <cstdint>

#include "common/clock.h"
#include "common/event_pump.h"
#include "uia/automation.h"

namespace trel::uia {

struct UiaContext {
  UiaContext(AutomationFactory& factory_in, Clock& clock_in, EventPump& pump_in)
      : factory(factory_in), clock(clock_in), pump(pump_in) {}

  AutomationFactory& factory;
  Clock& clock;
  EventPump& pump;

  AutomationRef Automation;
  ElementRef elmDesktop;
  TreeWalkerRef ControlWalker;
  int16_t DefaultWaitSec = 10;
  bool Initialized = false;
};

}  // namespace trel::uia
