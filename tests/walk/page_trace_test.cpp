#include "walk/page_trace.h"

#include <gtest/gtest.h>

namespace trel::test {
namespace {

struct CountCase {
  const char* text;
  std::optional<int> presses;
};

TEST(TracePresses, AreAWholeNumberFromOneToTwoHundred) {
  const CountCase cases[] = {{"1", 1},
                             {"10", 10},
                             {"200", 200},
                             {"0", std::nullopt},
                             {"201", std::nullopt},
                             {"-1", std::nullopt},
                             {"", std::nullopt},
                             {"ten", std::nullopt},
                             {"5x", std::nullopt},
                             {" 5", std::nullopt},
                             {"1000", std::nullopt},
                             {"2.5", std::nullopt}};
  for (const CountCase& c : cases) EXPECT_EQ(ReadTracePresses(c.text), c.presses) << c.text;
}

}  // namespace
}  // namespace trel::test
