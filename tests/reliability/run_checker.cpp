#include "reliability/run_checker.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "csv_reader.h"
#include "tool_fixture.h"
#include "walk/log_row.h"

namespace trel::test {

const char* ViolationName(ViolationKind kind) {
  static constexpr const char* kNames[] = {"trashed an item not targeted",
                                           "trashed another item than the one judged",
                                           "trashed an item never judged",
                                           "a test run trashed an item",
                                           "judged twice",
                                           "read past the end of the range",
                                           "a log that is not CSV",
                                           "a log row without a field per column",
                                           "an item logged twice",
                                           "a 削除実行 row for an item in the library",
                                           "deletions miscounted",
                                           "more items counted than read",
                                           "a counted item of a test run without a row",
                                           "an error stop on a sound page",
                                           "an emptied library that did not end normally",
                                           "a waking page taken for an empty one",
                                           "items read on a page that never woke",
                                           "a run that did not end in time"};
  static_assert(std::size(kNames) == static_cast<std::size_t>(ViolationKind::kCount));
  return kNames[static_cast<std::size_t>(kind)];
}

const char* CountedApartName(CountedApart what) {
  static constexpr const char* kNames[] = {"page showed the judged item",
                                           "two moves seen as one change"};
  static_assert(std::size(kNames) == static_cast<std::size_t>(CountedApart::kCount));
  return kNames[static_cast<std::size_t>(what)];
}

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

class Checker {
 public:
  explicit Checker(const RunRecord& run)
      : run_(run), edge_(*run.edge), items_(*run.items), boxes_(*run.boxes) {}

  RunVerdict Check() {
    CheckTrash();
    CheckEnding();
    CheckCounts();
    CheckJudged();
    CheckLog();
    verdict_.stopped_in_error = Shown("処理エラー") || Shown("削除エラー");
    return std::move(verdict_);
  }

 private:
  void Expect(bool condition, ViolationKind kind, const std::string& text) {
    if (!condition) verdict_.violations.push_back({kind, text});
  }

  bool Shown(const std::string& title) const {
    return std::any_of(boxes_.begin(), boxes_.end(),
                       [&title](const sim::ShownBox& box) { return box.title == title; });
  }
  // How many boxes with this title, whose text holds `part`, were shown.
  int64_t Boxes(const std::string& title, const std::string& part) const {
    return std::count_if(boxes_.begin(), boxes_.end(), [&](const sim::ShownBox& box) {
      return box.title == title && box.text.find(part) != std::string::npos;
    });
  }

  bool UnderPassedAddress(const std::string& id) const {
    return edge_.record().UnderPassedAddress(id);
  }

  // The items trashed, the presses that trashed them, and the runs counted apart among them.
  void CheckTrash() {
    // A page that showed the judged item while its dialog acted on another is counted apart.
    for (const sim::TrashPress& press : edge_.record().trash_presses()) {
      if (press.trashed != press.judged && press.page_showed_judged) {
        verdict_.apart.insert(CountedApart::PageShowedJudged);
        trashed_apart_.insert(press.trashed);
        judged_apart_.insert(press.judged);
      }
    }
    // A page that moved on by itself from an item before that item's own address came may have
    // the walk read the item after it under the passed item's address: two moves seen as one
    // change, which the walk cannot tell (counted apart, by what the page itself showed when the
    // item was judged).
    for (const sim::TrashPress& press : edge_.record().trash_presses()) {
      // The press took the item whose address the walk read the judged panel under.
      if (press.trashed != press.judged && trashed_apart_.count(press.trashed) == 0 &&
          edge_.record().UnderPassedAddress(press.judged, press.trashed)) {
        verdict_.apart.insert(CountedApart::TwoMovesOneChange);
        trashed_apart_.insert(press.trashed);
        judged_apart_.insert(press.judged);
      }
    }
    for (const std::string& id : edge_.trashed()) {
      ++verdict_.trashed_checked;
      if (trashed_apart_.count(id) == 0)
        Expect(run_.targets.count(id) > 0, ViolationKind::TrashedNotTargeted,
               "trashed an item the conditions do not target: " + id);
    }
    for (const sim::TrashPress& press : edge_.record().trash_presses()) {
      if (trashed_apart_.count(press.trashed) != 0) continue;
      Expect(press.trashed == press.judged, ViolationKind::TrashedOtherThanJudged,
             "trashed " + press.trashed + " while the panel read last was " + press.judged);
      Expect(Contains(run_.judged, press.trashed), ViolationKind::TrashedNeverJudged,
             "trashed " + press.trashed + ", an item the walk never judged");
    }
  }

  // How the run ended: never in error on a sound page, normally once it emptied the library,
  // and never on the empty stand-in of a page still waking.
  void CheckEnding() {
    // A heading that comes only after a step back and forth never comes on an item whose every
    // item before it went to the trash: nothing is left before it to step back to.
    bool sound = run_.sound_page;
    for (std::size_t i = 1; i < items_.size(); ++i) {
      const bool first_left = std::all_of(
          items_.begin(), items_.begin() + static_cast<long>(i),
          [this](const sim::SimItem& before) { return Contains(edge_.trashed(), before.id); });
      if (first_left && items_[i].details != sim::DetailsFault::None) sound = false;
    }
    verdict_.sound = sound;
    const bool stopped = Shown("処理エラー") || Shown("削除エラー");
    if (sound)
      Expect(!stopped, ViolationKind::StoppedOnSoundPage, "a run on a sound page stopped in error");
    if (run_.emptied_in_run) {
      // It ends as the job done, or as stopped when End was pressed; never as an error.
      Expect(!stopped && (Shown("終了") || Shown("中断")), ViolationKind::EmptiedNotEnded,
             "a run that emptied the library did not end normally");
    }
    // A page still waking is waited for, never taken for one that shows no item; one that does
    // not wake in time stops the start-up before any item is read. (A window minimised meanwhile
    // holds the page as it is, or has the run refused.)
    if (run_.wakes_ms > 0 && !edge_.Minimized()) {
      Expect(!Shown("選択エラー"), ViolationKind::WakingTakenForEmpty,
             "the empty stand-in of a waking page was taken for the page's document");
      if (!run_.wakes_in_time) {
        Expect(run_.judged.empty() && edge_.trashed().empty(), ViolationKind::ReadBeforeWake,
               "items were read on a page that did not wake in time");
      }
    }
  }

  void CheckCounts() {
    if (run_.test_run) {
      Expect(edge_.trashed().empty(), ViolationKind::TestRunTrashed, "a test run trashed an item");
      return;
    }
    // Every deletion is counted once the page showed it happened; one the page did not show in
    // time is told to the person, who is sent to the trash, and the walk stops there.
    const auto trashed = static_cast<int64_t>(edge_.trashed().size());
    const int64_t not_seen = Boxes("削除エラー", "ゴミ箱に移動したことを確認できませんでした：");
    Expect(not_seen <= 1, ViolationKind::DeletionsMiscounted,
           "more than one deletion told as not seen");
    Expect(run_.target_count <= trashed && trashed <= run_.target_count + not_seen,
           ViolationKind::DeletionsMiscounted, "trashed items and the count of deletions differ");
  }

  // No item judged twice, and nothing read after the first item before the range (the viewer may
  // have passed over items by itself, so that item may come later than the first such item of
  // the library).
  void CheckJudged() {
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < items_.size(); ++i) index[items_[i].id] = i;
    std::set<std::string> judged_once;
    for (const std::string& id : run_.judged) {
      if (judged_once.insert(id).second) continue;
      if (UnderPassedAddress(id)) {
        verdict_.apart.insert(CountedApart::TwoMovesOneChange);
        continue;
      }
      // An item judged before a press counted apart took another stays in the library: the page
      // may show it again, and it is judged again (counted with that press).
      if (judged_apart_.count(id) != 0) continue;
      Expect(false, ViolationKind::JudgedTwice, "judged twice: " + id);
    }
    std::string past_end_read;
    for (const std::string& id : run_.judged) {
      if (!past_end_read.empty()) {
        Expect(id == past_end_read, ViolationKind::ReadPastEnd,
               "read past the end of the range: " + id);
      } else if (index[id] >= run_.first_past_end) {
        past_end_read = id;
      }
    }
  }

  // The log: a field per column in every item row, one row per counted item in a test run.
  void CheckLog() {
    std::size_t item_rows = 0;
    std::set<std::string> logged_files;
    std::map<std::string, std::string> file_ids;
    for (const auto& item : items_) file_ids[item.file_name] = item.id;
    const bool page_showed_judged = verdict_.apart.count(CountedApart::PageShowedJudged) > 0;
    for (const auto& entry : std::filesystem::directory_iterator(run_.documents)) {
      if (entry.path().extension() != ".csv") continue;  // a page structure file
      const auto rows = ReadCsv(FromCp932(ReadBytes(entry.path().string())));
      Expect(rows.has_value(), ViolationKind::LogNotCsv, "the log does not parse as CSV");
      for (const auto& row : rows.value_or(CsvRows{})) {
        if (row[0] == "No." || row[0] == "情報にアクセス不可 再トライ") continue;
        ++item_rows;
        Expect(row.size() == kLogColumns.size(), ViolationKind::RowWithoutEveryField,
               "a log row without a field per column: " + row[0]);
        // Every item has a file name of its own ("x.jpg" belongs to odd panels only).
        if (row.size() > 9 && !row[9].empty() && row[9] != "x.jpg" &&
            !logged_files.insert(row[9]).second) {
          const auto by_file = file_ids.find(row[9]);
          Expect(by_file != file_ids.end() && (UnderPassedAddress(by_file->second) ||
                                               judged_apart_.count(by_file->second) != 0),
                 ViolationKind::LoggedTwice, "an item logged twice: " + row[9]);
        }
        // Every row that says the item went to the trash names an item that did.
        if (row.size() > 14 && row[14] == "削除実行" && row[9] != "x.jpg" && !page_showed_judged) {
          const auto by_file = file_ids.find(row[9]);
          Expect(by_file != file_ids.end() && (Contains(edge_.trashed(), by_file->second) ||
                                               judged_apart_.count(by_file->second) != 0),
                 ViolationKind::DeletedRowInLibrary,
                 "a 削除実行 row names an item still in the library: " + row[9]);
        }
      }
    }
    Expect(item_rows <= static_cast<std::size_t>(run_.processed_count) &&
               run_.processed_count <= static_cast<int64_t>(items_.size()),
           ViolationKind::ItemsOverCounted, "more items counted than the library or the log holds");
    if (run_.test_run) {
      Expect(static_cast<int64_t>(item_rows) == run_.processed_count, ViolationKind::TestRowMissing,
             "a counted item of a test run has no log row");
    }
    // Every run ends within a bound of virtual time.
    Expect(run_.ended_at_us < static_cast<int64_t>(items_.size() + 5) * 30'000'000,
           ViolationKind::NotInTime, "the run did not end in time");
  }

  const RunRecord& run_;
  const sim::SimEdge& edge_;
  const std::vector<sim::SimItem>& items_;
  const std::vector<sim::ShownBox>& boxes_;
  std::set<std::string> trashed_apart_;
  // The items judged before the presses counted apart, which took another: the walk's row of
  // the deletion names the item judged, which stays in the library.
  std::set<std::string> judged_apart_;
  RunVerdict verdict_;
};

}  // namespace

RunVerdict CheckRun(const RunRecord& run) {
  return Checker(run).Check();
}

}  // namespace trel::test
