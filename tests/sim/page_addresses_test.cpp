// The simulated document's address over time: none before the first change, the last change by
// then after it, and no change earlier than the one set before.
#include "sim/page_addresses.h"

#include <gtest/gtest.h>

namespace trel::sim {
namespace {

TEST(PageAddresses, AnswersTheLastChangeByThenAndKeepsTheChangesInTimeOrder) {
  PageAddresses addresses;
  EXPECT_EQ(addresses.At(0), std::nullopt);
  addresses.Set(100, "a");
  addresses.Set(300, "b");
  addresses.Set(200, "c");  // set after the change at 300: holds from 300
  ASSERT_EQ(addresses.changes().size(), 3u);
  EXPECT_EQ(addresses.changes()[2].at_us, 300);

  struct Case {
    int64_t at_us;
    std::optional<std::string> address;
  };
  for (const Case& c : std::vector<Case>{
           {99, std::nullopt}, {100, "a"}, {250, "a"}, {299, "a"}, {300, "c"}, {1000, "c"}}) {
    EXPECT_EQ(addresses.At(c.at_us), c.address) << "at " << c.at_us;
  }
}

}  // namespace
}  // namespace trel::sim
