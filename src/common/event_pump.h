// Lets the window's pending events through while the tool's single thread waits.
#pragma once

namespace trel {

class EventPump {
 public:
  virtual ~EventPump() = default;
  // A service is used through references; copying one would slice it.
  EventPump(const EventPump&) = delete;
  EventPump& operator=(const EventPump&) = delete;

 protected:
  EventPump() = default;

 public:
  // Runs the handlers of every pending window event (a click on End, a move of the window).
  virtual void DoEvents() = 0;
};

}  // namespace trel
