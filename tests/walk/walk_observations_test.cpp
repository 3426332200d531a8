// The walk's observations keep what changed, in order, and only the last of them: a look the same
// as the one before is counted on it, an address only where it changed and without its query.
#include "walk/walk_observations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/json.h"

namespace trel::test {
namespace {

using namespace std::chrono_literals;

// Counts from the clock's zero, so the tests pick exact times and never wait on a real clock.
WaitTime At(std::chrono::milliseconds ms) {
  return WaitTime{} + std::chrono::duration_cast<std::chrono::microseconds>(ms);
}

const uia::RuntimeId kA{42, 1};
const uia::RuntimeId kB{42, 2};

TEST(WalkObservations, KeepWhatChangedInOrder) {
  WalkObservations seen;
  // The start is not zero, so the expected times prove to be counted from Begin: a look at 1010 ms
  // is kept as 10.
  seen.Begin(At(1000ms));
  seen.Address(At(1000ms), "https://photos.google.com/share/X/photo/a?key=Secret");
  seen.Look(At(1010ms), std::vector<uia::RuntimeId>{kA}, 1, "撮影日: 2024年5月1日");
  // Adds no event: the look at 10 ms gets repeated = 1 and keeps its own time.
  seen.Look(At(1020ms), std::vector<uia::RuntimeId>{kA}, 1, "撮影日: 2024年5月1日");
  seen.Address(At(1020ms), "https://photos.google.com/share/X/photo/a?key=Secret");
  seen.Took(At(1100ms), "judged list 1, kept");
  seen.Press(At(1100ms), "next");
  seen.Look(At(1130ms), std::vector<uia::RuntimeId>{kA, kB}, 2, "撮影日: 2024年5月1日");
  // With kA gone, kB is still list 2: a list keeps its number for the whole walk, whatever its
  // place in a look.
  seen.Look(At(1160ms), std::vector<uia::RuntimeId>{kB}, 1, std::nullopt);
  seen.Look(At(1170ms), std::nullopt, -1, std::nullopt);
  // Losing the address counts as a change too, kept as an event with no address.
  seen.Address(At(1180ms), std::nullopt);

  // Whole events are compared, so a field left out here must still hold its default; the second
  // look, for one, must have no repeats.
  const std::vector<WalkEvent>& expected = {
      {.ms = 0,
       .kind = WalkEvent::Kind::Address,
       .address = "https://photos.google.com/share/X/photo/a"},
      {.ms = 10,
       .kind = WalkEvent::Kind::Look,
       .headings = 1,
       .lists = {1},
       .date = "撮影日: 2024年5月1日",
       .repeated = 1},
      {.ms = 100, .kind = WalkEvent::Kind::Took, .what = "judged list 1, kept"},
      {.ms = 100, .kind = WalkEvent::Kind::Press, .what = "next"},
      {.ms = 130,
       .kind = WalkEvent::Kind::Look,
       .headings = 2,
       .lists = {1, 2},
       .date = "撮影日: 2024年5月1日"},
      {.ms = 160, .kind = WalkEvent::Kind::Look, .headings = 1, .lists = {2}},
      {.ms = 170, .kind = WalkEvent::Kind::Look, .headings = -1},
      {.ms = 180, .kind = WalkEvent::Kind::Address},
  };
  EXPECT_EQ(std::vector<WalkEvent>(seen.events().begin(), seen.events().end()), expected);
  EXPECT_EQ(seen.ListNumber(kB), 2);

  // The file's text: one array, no query in it.
  const std::string json = seen.Json("  ");
  JsonError error;
  const auto parsed = ParseJson(json, error);
  ASSERT_TRUE(parsed) << error.message << "\n" << json;
  EXPECT_EQ(parsed->items.size(), expected.size());
  EXPECT_EQ(json.find("Secret"), std::string::npos);

  // A new walk forgets the last one's.
  seen.Begin(At(5000ms));
  EXPECT_TRUE(seen.events().empty());
  // No look has come since Begin, so asking is itself what gives kB the first number.
  EXPECT_EQ(seen.ListNumber(kB), 1);
  EXPECT_EQ(seen.Json("  "), "[]");
}

TEST(WalkObservations, KeepOnlyTheLastOnes) {
  WalkObservations seen;
  seen.Begin(At(0ms));
  // Five too many: the presses at 0 to 4 ms drop out and the one at 5 becomes the front. Equal
  // presses are not folded together as equal looks are.
  const int presses = static_cast<int>(WalkObservations::kKept) + 5;
  for (int i = 0; i < presses; ++i) seen.Press(At(std::chrono::milliseconds(i)), "next");
  ASSERT_EQ(seen.events().size(), WalkObservations::kKept);
  EXPECT_EQ(seen.events().front().ms, 5);
  EXPECT_EQ(seen.events().back().ms, presses - 1);
}

}  // namespace
}  // namespace trel::test
