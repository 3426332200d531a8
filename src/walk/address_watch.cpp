#include "walk/address_watch.h"

#include <algorithm>

#include "walk/shown_item.h"

namespace trel {

std::optional<std::string> AddressWatch::Read(WalkContext& w) {
  const WaitTime now = w.uia.clock.WaitClock();
  read_ = true;
  last_read_ = now;
  std::optional<std::string> key = ReadShownKey(w);
  // A read that names no item tells nothing of a move.
  if (!key || key == key_) return key;
  const bool first = !key_;
  key_ = key;
  if (first) return key;
  DropOverdue(now);
  if (!owed_.empty()) {
    owed_.pop_front();
    return key;
  }
  ++self_moves_;
  std::vector<uia::RuntimeId> lists = ReadInfoListIds(w);
  left_.insert(left_.end(), lists.begin(), lists.end());
  return key;
}

bool AddressWatch::Look(WalkContext& w, bool now) {
  if (!now && read_ && Elapsed(w.uia.clock, last_read_) < kSpacing) return false;
  (void)Read(w);
  return true;
}

void AddressWatch::Pressed() {
  owed_.emplace_back(std::nullopt);
}

void AddressWatch::PageActed(WaitTime now) {
  for (auto& due : owed_) {
    if (!due) due = now + kOwedFor;
  }
}

bool AddressWatch::Settled(WaitTime now) {
  DropOverdue(now);
  return owed_.empty();
}

bool AddressWatch::Left(const uia::RuntimeId& id) const {
  return HasRuntimeId(left_, id);
}

void AddressWatch::DropOverdue(WaitTime now) {
  owed_.erase(
      std::remove_if(owed_.begin(), owed_.end(),
                     [now](const std::optional<WaitTime>& due) { return due && *due <= now; }),
      owed_.end());
}

}  // namespace trel
