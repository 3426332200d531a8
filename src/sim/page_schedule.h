// The simulated page's timetable: what it does at a time of its own, taken in time order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trel::sim {

// Something the page does at a time of its own: move on from the item shown.
struct PageEvent {
  enum class What {
    Leave,  // a move on that was due after a press
    Arrow,  // the viewer moves on by itself
    Trash,  // a trash press that acts late, on whatever item is shown by then
  };
  int64_t at_us = 0;
  int show = 0;  // the show it belongs to; a later show cancels a leave or an arrow
  What what = What::Leave;
  std::string judged;                  // a trash press: the item read last before it
  std::optional<std::string> address;  // ... and the address read last before it
};

class PageSchedule {
 public:
  void Add(PageEvent event);
  // The earliest event due by `now_us` (of those due at the same time, the first added), taken
  // off the timetable; none when nothing is due.
  std::optional<PageEvent> TakeDue(int64_t now_us);

 private:
  std::vector<PageEvent> events_;
};

}  // namespace trel::sim
