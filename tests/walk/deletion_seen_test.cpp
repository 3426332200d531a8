// A deletion is told, counted and logged as done only once the page shows it happened: its
// dialog gone and the viewer on another item (or out of the viewer, the library emptied). A
// confirmation that the page holds or refuses leaves no row that claims it, and the person is told
// to look in the trash.
#include <set>

#include "csv_reader.h"
#include "walk/log_row.h"
#include "walk/walk_fixture.h"

namespace trel::test {
namespace {

const std::string kDeletionNotSeen = "ゴミ箱に移動したことを確認できませんでした：";

class DeletionSeen : public WalkFixture {
 protected:
  // The file names of the log's rows whose action is a deletion done.
  std::set<std::string> DeletedRows() {
    std::set<std::string> files;
    std::vector<std::string> lines;
    // Edge minimised before the start-up checks: the run is refused before its log begins.
    for (const std::string& log : LogFiles()) lines = LogLines(log);
    for (const std::string& line : lines) {
      const auto fields = ReadCsvRow(line);
      if (!fields || fields->size() != kLogColumns.size()) continue;
      if ((*fields)[14] == "削除実行") files.insert((*fields)[9]);
    }
    return files;
  }
  std::set<std::string> TrashedFiles() {
    std::set<std::string> files;
    for (const std::string& id : edge().trashed()) files.insert(id + ".jpg");
    return files;
  }
  // A 削除エラー box that names the file was shown.
  bool ToldNotSeen(const std::string& file) {
    for (const sim::ShownBox& box : win().boxes) {
      if (box.title == "削除エラー" && box.text.find(kDeletionNotSeen + file + "\r\n") == 0)
        return true;
    }
    return false;
  }
};

class MinimisedDuringDeletion : public DeletionSeen, public ::testing::WithParamInterface<int> {};

// Edge's window minimised at any moment of the first item's deletion, its late dialog included:
// a minimised page holds every press, so a deletion confirmed meanwhile has not happened yet.
TEST_P(MinimisedDuringDeletion, NoRowClaimsADeletionThePageHeld) {
  sim::SimItem first = Photo("p1", "2024年5月1日");
  first.dialog_ms = 200;
  first.minimize_ms = GetParam();
  Open({first, Photo("p2", "2024年4月2日"), Photo("p3", "2024年4月1日")});
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkOwn, true));
  ASSERT_TRUE(win().UserPress(Ctl::cmdStart));
  const std::set<std::string> rows = DeletedRows();
  const std::set<std::string> trashed = TrashedFiles();
  for (const std::string& file : rows) EXPECT_EQ(trashed.count(file), 1u) << file;
  for (const std::string& file : trashed) {
    if (rows.count(file) == 0) {
      EXPECT_TRUE(ToldNotSeen(file)) << file;
    }
  }
}

// Every 5 ms from the first item's showing to well after its dialog was answered.
INSTANTIATE_TEST_SUITE_P(Moments, MinimisedDuringDeletion, ::testing::Range(5, 705, 5));

// The page refuses the confirmation (its Invoke fails): the deletion is not counted nor logged as
// done, and the walk stops at once.
TEST_F(DeletionSeen, AConfirmationThePageRefusedIsNotCounted) {
  Open({Photo("p1", "2024年5月1日"), Photo("p2", "2024年4月2日")});
  edge().on_dialog = [this] {
    for (const auto& button : edge().dialog()->children) button->invoke_status = uia::kEFail;
  };
  ASSERT_TRUE(win().UserSetChecked(Ctl::chkOwn, true));
  ASSERT_TRUE(win().UserPress(Ctl::cmdStart));
  EXPECT_TRUE(edge().trashed().empty());
  EXPECT_TRUE(DeletedRows().empty());
  EXPECT_TRUE(ToldNotSeen("p1.jpg"));
  EXPECT_EQ(Titles().back(), "処理エラー");
  EXPECT_EQ(world.clock.NowUs() < 5'000'000, true) << "the walk stops without waiting out the page";
}

}  // namespace
}  // namespace trel::test
