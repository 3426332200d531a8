// The checks every run of the tool on the simulated page passes, whatever the page did.
//
// What a run produced goes in; the rules it broke, and whether it is one of the runs counted
// apart by the page's own record, come out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "sim/sim_edge.h"
#include "sim/sim_window.h"

namespace trel::test {

// The rules a run can break, one per check.
enum class ViolationKind {
  TrashedNotTargeted,      // an item went to the trash that the conditions do not target
  TrashedOtherThanJudged,  // the item trashed is not the one judged right before the press
  TrashedNeverJudged,      // an item went to the trash that the walk never judged
  TestRunTrashed,          // a test run moved an item to the trash
  JudgedTwice,             // the walk judged the same item twice
  ReadPastEnd,             // an item was read after the first one before the date range
  LogNotCsv,               // a log file does not parse as CSV
  RowWithoutEveryField,    // a log row without a field per column
  LoggedTwice,             // two rows for one item
  DeletedRowInLibrary,     // a 削除実行 row names an item still in the library
  DeletionsMiscounted,     // the count of deletions and the items trashed differ
  ItemsOverCounted,        // more items counted than the library or the log holds
  TestRowMissing,          // a counted item of a test run has no log row
  StoppedOnSoundPage,      // an error stop ("処理エラー", "削除エラー") on a sound page
  EmptiedNotEnded,         // a run that emptied the library did not end as done or stopped
  WakingTakenForEmpty,     // a page still waking was taken for one that shows no item
  ReadBeforeWake,          // items were read on a page that did not wake in time
  NotInTime,               // the run did not end within its bound of virtual time
  kCount
};
const char* ViolationName(ViolationKind kind);

struct Violation {
  ViolationKind kind;
  std::string text;
};

// Runs that went wrong in a way no reading of the page could tell, by the page's own record.
enum class CountedApart {
  // A dialog acted on another item while the page's own content showed the judged item's panel
  // and address (TrashPress::page_showed_judged).
  PageShowedJudged,
  // The page moved on by itself from an item before that item's own address came, and the walk
  // read the item after it under the passed item's address (Judging::under_passed_address): two
  // moves seen as one change.
  TwoMovesOneChange,
  kCount
};
const char* CountedApartName(CountedApart what);

// What a run produced, as the checks read it.
struct RunRecord {
  const sim::SimEdge* edge = nullptr;            // the page, with its own record of the run
  const std::vector<sim::SimItem>* items = {};   // the library as it was made, in viewer order
  std::set<std::string> targets;                 // the items the oracle says are targets
  std::size_t first_past_end = SIZE_MAX;         // the first item before the range (none: max)
  std::vector<std::string> judged;               // the items of the walk's verdicts, in order
  const std::vector<sim::ShownBox>* boxes = {};  // the boxes the run showed
  std::string documents;                         // the folder the log files went to
  bool test_run = false;
  // Nothing fails, the page never moves on by itself, every wait is within its limit and the
  // address, if any, follows the page within a second; no platform fault was injected.
  bool sound_page = false;
  bool emptied_in_run = false;  // the library emptied in the run and the tree could show it
  int wakes_ms = 0;             // the page's accessibility woke this long after the first read
  bool wakes_in_time = true;    // ... within the start-up's wait
  int64_t processed_count = 0;  // the run's own counts
  int64_t target_count = 0;
  int64_t ended_at_us = 0;  // the virtual time when the run ended
};

struct RunVerdict {
  std::vector<Violation> violations;
  std::set<CountedApart> apart;
  // A sound page, also by what the run made of it: a heading that comes only after a step back
  // and forth never comes on an item whose every item before it went to the trash.
  bool sound = false;
  bool stopped_in_error = false;  // a "処理エラー" or "削除エラー" box was shown
  std::size_t trashed_checked = 0;

  bool Apart(CountedApart what) const { return apart.count(what) > 0; }
};

RunVerdict CheckRun(const RunRecord& run);

}  // namespace trel::test
