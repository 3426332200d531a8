#include <gtest/gtest.h>

#include <limits>

#include "chromium_engine.h"

namespace trel::engine {
namespace {

TEST(DeletionRecord, ReadsEachDeletionWithItsTimeAndAddressWhenGiven) {
  const auto deletions = ReadDeletionRecord(
      "{\"trashed\": \"p01\", \"t_ms\": 812, \"wall_ms\": 1765987200123, \"address\": "
      "\"https://photos.google.com/photo/p01\"}\n"
      "not json\n"
      "{\"t_ms\": 900}\n"
      "{\"trashed\": 7, \"t_ms\": 950}\n"
      "{\"trashed\": \"写真2\", \"t_ms\": 1000}\n"
      "{\"trashed\": \"p03\", \"t_ms\": 1100, \"wall_ms\": 1765987201000}");
  ASSERT_EQ(deletions.size(), 3u);
  EXPECT_EQ(deletions[0].id, "p01");
  EXPECT_EQ(deletions[0].at_ms, 1765987200123);
  EXPECT_EQ(deletions[0].address, "https://photos.google.com/photo/p01");
  // Without a wall time a deletion counts after every verdict; without an address it has none.
  EXPECT_EQ(deletions[1].id, "写真2");
  EXPECT_EQ(deletions[1].at_ms, std::numeric_limits<int64_t>::max());
  EXPECT_FALSE(deletions[1].address);
  EXPECT_EQ(deletions[2].id, "p03");
  EXPECT_FALSE(deletions[2].address);
  EXPECT_TRUE(ReadDeletionRecord("").empty());
}

}  // namespace
}  // namespace trel::engine
