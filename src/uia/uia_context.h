// The process-wide automation objects and the services every wait uses.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "common/clock.h"
#include "common/event_pump.h"
#include "uia/automation.h"
#include "uia/look_cache.h"

namespace trel::uia {

// A platform call that made a wait or a press of the tool give up (see call_failure.h).
struct CallFailure {
  std::string call;     // the platform call, by its interface's name
  Status status = kOk;  // what it answered last: kOk when it answered, only not what was sought
  std::string what;     // what did not come
  std::string place;    // the tool's file and line that asked
  WaitTime at{};        // when it gave up
};

struct UiaContext {
  UiaContext(AutomationFactory& factory_in, Clock& clock_in, EventPump& pump_in)
      : factory(factory_in), clock(clock_in), pump(pump_in) {}

  AutomationFactory& factory;
  Clock& clock;
  EventPump& pump;

  AutomationRef Automation;
  ElementRef elmDesktop;
  TreeWalkerRef ControlWalker;
  // The conditions made so far, by what they search for (name, control type, automation id,
  // class name): a condition never changes, so each is made once.
  std::map<std::tuple<std::string, int32_t, std::string, std::string>, ConditionRef> Conditions;
  // The last look at the viewer, handed out again while the page tells of no change in it.
  LookCache Looks;
  // How long the walk waits for the next item to be shown.
  std::chrono::seconds DefaultWait{10};
  bool Initialized = false;
  // The last call that made a wait or a press give up, in this run; none so far.
  std::optional<CallFailure> LastFailure;
};

}  // namespace trel::uia
