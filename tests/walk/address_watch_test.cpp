// The address watch fed hand-written sequences of the walk's presses and reads of the address:
// which changes the walk's presses account for and which are the page moving on by itself.
#include "walk/address_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trel {
namespace {

constexpr const char* kA = "https://photos.google.com/photo/a";
constexpr const char* kB = "https://photos.google.com/photo/b";
constexpr const char* kC = "https://photos.google.com/photo/c";
constexpr const char* kNone = "";  // the document gives no address

// One event of the walk's, at a moment in ms.
struct Step {
  enum What { Read, Press, Acted, StillOwed, StepBegins, SteppedBackUnseen } what;
  int ms = 0;
  const char* address = kNone;  // for a read
  bool moved = false;           // for a read: whether it shows a move by itself
};

Step ReadAt(int ms, const char* address, bool moved = false) {
  return {Step::Read, ms, address, moved};
}
Step At(Step::What what, int ms) {
  return {what, ms, kNone, false};
}

struct WatchCase {
  const char* name;
  AddressMode mode;
  std::vector<Step> steps;
  int self_moves;
  int owed;  // at the last step's moment
};

class AddressWatchFed : public testing::TestWithParam<WatchCase> {};

TEST_P(AddressWatchFed, TellsTheChangesThePressesOweFromMovesByItself) {
  const WatchCase& c = GetParam();
  AddressWatch watch;
  const auto when = [](int ms) { return WaitTime(std::chrono::milliseconds(ms)); };
  int last_ms = 0;
  for (const Step& step : c.steps) {
    SCOPED_TRACE(std::to_string(step.ms) + " ms");
    last_ms = step.ms;
    switch (step.what) {
      case Step::Read: {
        const std::optional<std::string> address =
            *step.address ? std::optional<std::string>(step.address) : std::nullopt;
        EXPECT_EQ(watch.See(when(step.ms), address, c.mode).moved_by_itself, step.moved)
            << (*step.address ? step.address : "no address");
        break;
      }
      case Step::Press:
        watch.Pressed();
        break;
      case Step::Acted:
        watch.PageActed(when(step.ms));
        break;
      case Step::StillOwed:
        watch.StillOwed();
        break;
      case Step::StepBegins:
        watch.StepBegins(when(step.ms));
        break;
      case Step::SteppedBackUnseen:
        watch.SteppedBackUnseen();
        break;
    }
  }
  EXPECT_EQ(watch.SelfMoves(), c.self_moves);
  watch.Settled(when(last_ms));
  EXPECT_EQ(watch.Owed(), c.owed);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, AddressWatchFed,
    testing::Values(
        WatchCase{"APressOwesOneChange",
                  AddressMode::ItemKey,
                  {ReadAt(0, kA), At(Step::Press, 10), At(Step::Acted, 50), ReadAt(100, kB),
                   ReadAt(150, kC, true)},
                  1,
                  0},
        WatchCase{"AChangeNoPressOwesIsAMove",
                  AddressMode::ItemKey,
                  {ReadAt(0, kA), ReadAt(100, kB, true)},
                  1,
                  0},
        // The change a press owes is waited for a second from when the page acted on it.
        WatchCase{"AChangeAfterItsSecondIsAMove",
                  AddressMode::ItemKey,
                  {ReadAt(0, kA), At(Step::Press, 10), At(Step::Acted, 50), ReadAt(1051, kB, true)},
                  1,
                  0},
        WatchCase{"AChangeBeforeThePageActedIsOwed",
                  AddressMode::ItemKey,
                  {ReadAt(0, kA), At(Step::Press, 10), ReadAt(3000, kB)},
                  0,
                  0},
        WatchCase{"StillOwedUntilThePageActs",
                  AddressMode::ItemKey,
                  {ReadAt(0, kA), At(Step::Press, 10), ReadAt(3000, kA)},
                  0,
                  1},
        // Changes owed come in any order with the presses.
        WatchCase{"TwoPressesTwoChanges",
                  AddressMode::ItemKey,
                  {ReadAt(0, kA), At(Step::Press, 10), At(Step::Press, 20), At(Step::Acted, 30),
                   ReadAt(40, kB), ReadAt(60, kC), ReadAt(80, kA, true)},
                  1,
                  0},
        // Under a lagging tree a change that stayed owed past its second comes with the next
        // update that carries content, with the change of the press made since: one read.
        WatchCase{"ALateChangeAndThePressAfterItInOneRead",
                  AddressMode::Whole,
                  {ReadAt(0, kA), At(Step::Press, 10), At(Step::Acted, 50),
                   At(Step::StillOwed, 1100), At(Step::Press, 1200), At(Step::Acted, 1250),
                   ReadAt(1300, kB), ReadAt(1400, kC, true)},
                  1,
                  0},
        // A step back and forth returns to the item it began on; ending on another is a move.
        WatchCase{
            "AStepBackAndForthBackWhereItBegan",
            AddressMode::ItemKey,
            {ReadAt(0, kA), At(Step::StepBegins, 10), At(Step::Press, 10), At(Step::Acted, 20),
             ReadAt(30, kB), At(Step::Press, 230), At(Step::Acted, 240), ReadAt(250, kA)},
            0,
            0},
        WatchCase{
            "AStepBackAndForthThatEndsElsewhere",
            AddressMode::ItemKey,
            {ReadAt(0, kA), At(Step::StepBegins, 10), At(Step::Press, 10), At(Step::Acted, 20),
             ReadAt(30, kB), At(Step::Press, 230), At(Step::Acted, 240), ReadAt(250, kC, true)},
            1,
            0},
        // The next press's change came unread, and the step's first took it back: read stepped
        // back, the address names the item judged as before. Both are settled, and after the
        // step's second change another is a move by itself.
        WatchCase{
            "AStepBackThatCancelsTheChangeBeforeIt",
            AddressMode::ItemKey,
            {ReadAt(0, kA), At(Step::Press, 10), At(Step::StepBegins, 1100), At(Step::Press, 1100),
             ReadAt(1300, kA), At(Step::SteppedBackUnseen, 1300), At(Step::Press, 1300),
             At(Step::Acted, 1400), ReadAt(1500, kB), ReadAt(1900, kC, true)},
            1,
            0},
        // Without it, the change after the step's passes for one of those owed.
        WatchCase{"AStepBackThatCancelsUnsettled",
                  AddressMode::ItemKey,
                  {ReadAt(0, kA), At(Step::Press, 10), At(Step::StepBegins, 1100),
                   At(Step::Press, 1100), ReadAt(1300, kA), At(Step::Press, 1300),
                   At(Step::Acted, 1400), ReadAt(1500, kB), ReadAt(1900, kC)},
                  0,
                  1},
        // No address at all tells nothing of a move, and the one before it stands.
        WatchCase{"NoAddressTellsNothing",
                  AddressMode::ItemKey,
                  {ReadAt(0, kA), ReadAt(50, kNone), ReadAt(100, kA)},
                  0,
                  0},
        // An item key is the item's: the query of the address is not part of it.
        WatchCase{"TheSameItemUnderAnotherQuery",
                  AddressMode::ItemKey,
                  {ReadAt(0, "https://photos.google.com/share/S/photo/a?key=1"),
                   ReadAt(50, "https://photos.google.com/share/S/photo/a?key=2")},
                  0,
                  0},
        // Watched whole, the address changes with each move, whatever it names.
        WatchCase{"WatchedWholeAChangeOfQueryIsAChange",
                  AddressMode::Whole,
                  {ReadAt(0, "https://photos.google.com/share/S/photo/a?key=1"),
                   ReadAt(50, "https://photos.google.com/share/S/photo/a?key=2", true)},
                  1,
                  0},
        WatchCase{"AnAddressThatNamesNoItemWatchedWhole",
                  AddressMode::Whole,
                  {ReadAt(0, "https://photos.google.com/search/x"), At(Step::Press, 10),
                   At(Step::Acted, 20), ReadAt(30, "https://photos.google.com/search/y"),
                   ReadAt(60, "https://photos.google.com/search/z", true)},
                  1,
                  0}),
    [](const testing::TestParamInfo<WatchCase>& param) { return std::string(param.param.name); });

TEST(AddressWatch, GivesTheItemKeyUnlessWatchedWhole) {
  AddressWatch watch;
  const WaitTime now{};
  EXPECT_EQ(watch.See(now, std::string(kA), AddressMode::ItemKey).key, "a");
  EXPECT_EQ(watch.See(now, std::string(kA), AddressMode::Whole).key, std::nullopt);
  EXPECT_EQ(watch.WholeAddress(), kA);
  EXPECT_EQ(watch.See(now, std::nullopt, AddressMode::ItemKey).key, std::nullopt);
}

}  // namespace
}  // namespace trel
