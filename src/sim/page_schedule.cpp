#include "sim/page_schedule.h"

#include <utility>

namespace trel::sim {

void PageSchedule::Add(PageEvent event) {
  events_.push_back(std::move(event));
}

std::optional<PageEvent> PageSchedule::TakeDue(int64_t now_us) {
  auto due = events_.end();
  for (auto it = events_.begin(); it != events_.end(); ++it) {
    if (it->at_us <= now_us && (due == events_.end() || it->at_us < due->at_us)) due = it;
  }
  if (due == events_.end()) return std::nullopt;
  const PageEvent event = *due;
  events_.erase(due);
  return event;
}

}  // namespace trel::sim
