// The simulated page's timetable: what is due is taken earliest first, the first added of those
// due at once, and nothing before its time.
#include "sim/page_schedule.h"

#include <gtest/gtest.h>

namespace trel::sim {
namespace {

TEST(PageSchedule, TakesWhatIsDueEarliestFirstAndTheFirstAddedOfATie) {
  PageSchedule schedule;
  // Added out of time order, so adding order alone cannot give the expected result; the two events
  // at 300 differ in show and kind, which tells them apart.
  schedule.Add({300, 1, PageEvent::What::Leave, {}, {}});
  schedule.Add({100, 1, PageEvent::What::Arrow, {}, {}});
  schedule.Add({300, 2, PageEvent::What::Trash, "a", "https://photos.google.com/photo/a"});
  schedule.Add({200, 1, PageEvent::What::Leave, {}, {}});
  // One short of the earliest event, at 100; taking anything here would leave the loop below
  // short.
  EXPECT_FALSE(schedule.TakeDue(99));

  struct Taken {
    int64_t at_us;
    int show;
    PageEvent::What what;
  };
  const std::vector<Taken> expected = {{100, 1, PageEvent::What::Arrow},
                                       {200, 1, PageEvent::What::Leave},
                                       {300, 1, PageEvent::What::Leave},
                                       {300, 2, PageEvent::What::Trash}};
  for (const Taken& t : expected) {
    // All four are due by 400, yet each call hands out just one, the earliest left.
    const std::optional<PageEvent> due = schedule.TakeDue(400);
    ASSERT_TRUE(due);
    EXPECT_EQ(due->at_us, t.at_us);
    EXPECT_EQ(due->show, t.show);
    EXPECT_EQ(due->what, t.what);
    if (t.what == PageEvent::What::Trash) {
      EXPECT_EQ(due->judged, "a");
      EXPECT_EQ(due->address, "https://photos.google.com/photo/a");
    }
  }
  // Taken events are gone, so the same moment yields nothing more.
  EXPECT_FALSE(schedule.TakeDue(400));
}

TEST(PageSchedule, LeavesWhatIsNotDueYet) {
  PageSchedule schedule;
  schedule.Add({500, 1, PageEvent::What::Leave, {}, {}});
  schedule.Add({100, 1, PageEvent::What::Arrow, {}, {}});
  // An event is due at exactly its own time: 100 takes the Arrow, though the Leave was added
  // first.
  const std::optional<PageEvent> first = schedule.TakeDue(100);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->what, PageEvent::What::Arrow);
  // A call that finds nothing due must keep the Leave, which 500 then takes.
  EXPECT_FALSE(schedule.TakeDue(499));
  const std::optional<PageEvent> second = schedule.TakeDue(500);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->at_us, 500);
}

}  // namespace
}  // namespace trel::sim
