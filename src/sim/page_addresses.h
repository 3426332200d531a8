// The simulated document's address over time: the changes, each from its own time on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trel::sim {

class PageAddresses {
 public:
  struct Change {
    int64_t at_us = 0;
    std::string address;
  };

  // The address becomes `address` at `at_us` (not before the change set last).
  void Set(int64_t at_us, std::string address);
  // The address at `at_us`: the last change by then; none before the first.
  std::optional<std::string> At(int64_t at_us) const;
  // The changes in the order set, their times in order too.
  const std::vector<Change>& changes() const { return changes_; }

 private:
  std::vector<Change> changes_;
};

}  // namespace trel::sim
