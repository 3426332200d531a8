#include "sim/page_addresses.h"

#include <algorithm>
#include <utility>

namespace trel::sim {

void PageAddresses::Set(int64_t at_us, std::string address) {
  if (!changes_.empty()) at_us = std::max(at_us, changes_.back().at_us);
  changes_.push_back({at_us, std::move(address)});
}

std::optional<std::string> PageAddresses::At(int64_t at_us) const {
  for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
    if (it->at_us <= at_us) return it->address;
  }
  return std::nullopt;
}

}  // namespace trel::sim
