#include "walk/judge_item.h"

#include <functional>

#include "csv_reader.h"
#include "walk/log_row.h"
#include "walk/text_before.h"
#include "walk/viewer_fixture.h"

namespace trel::test {
namespace {

// What JudgeOne hands back: the flags, reason and row of the Judgement, together with a copy of
// the item's entry in RunItems, so a test can compare the log line with the fields behind it.
struct Verdict {
  bool judged = false;
  bool target = false;
  bool past_end = false;
  std::string reason;
  std::string row;
  ItemInfo info;
};

class JudgeFixture : public ViewerFixture {
 protected:
  // Judges one item as the first of the viewer, with the settings given.
  Verdict JudgeOne(sim::SimItem item, const std::function<void(RunSettings&)>& settings = {},
                   bool test_mode = true, const std::function<void(sim::SimEdge&)>& page = {}) {
    // The item under test comes first and a far older photo follows it, so it is never the last
    // one in the viewer.
    Open({std::move(item), Photo("next", "2000年1月1日")});
    // The page hook needs the edge that Open has just set up, and it has to run before Prepare so
    // that preparation and judging both meet the changed page.
    if (page) page(edge());
    run().TestMode = test_mode;
    // Settings are changed on top of the fixture's defaults. A case that sets nothing therefore
    // still has a complete set, with own uploads off and items shared by others on.
    if (settings) settings(run().Settings);
    EXPECT_TRUE(Prepare());
    Verdict v;
    const Judgement judged = JudgeItem(walk());
    // JudgeItem only returns the failure; the message box appears through ShowFailure. Without
    // this call the tests that look for a box after an unread item would find none.
    if (judged.failure) ShowFailure(walk(), *judged.failure);  // as the walk tells it
    v.judged = judged.read();
    v.target = judged.target();
    v.past_end = judged.past_end();
    v.reason = judged.verdict.reason;
    v.row = judged.row;
    // Judging must have appended the item's record as the last of the run, at the position it
    // reports. The copy below relies on that index.
    EXPECT_EQ(judged.position, run().RunItems.size() - 1);
    v.info = run().RunItems[judged.position];
    return v;
  }
};

// One row of the condition table. An empty item or settings function leaves the standard photo or
// the defaults as they are. The error text is compared with ErrorText, so a case without an error
// needs an empty string, not a null pointer.
struct Case {
  const char* name;
  std::function<void(sim::SimItem&)> item;
  std::function<void(RunSettings&)> settings;
  bool judged;
  bool target;
  bool past_end;
  const char* error;
};

// Nearly every case starts from this, because the standard photo is an own upload and is no target
// while Own is off; a check on another condition would then pass for the wrong reason.
void Own(RunSettings& s) {
  s.Own = true;
}

class Verdicts : public JudgeFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(Verdicts, FollowTheReadingOrder) {
  const Case& c = GetParam();
  // Taken on 1 May 2024: the start and end dates in the table are set one day to either side of
  // this date or on it.
  sim::SimItem item = Photo("p1", "2024年5月1日");
  if (c.item) c.item(item);
  const Verdict v = JudgeOne(item, c.settings);
  EXPECT_EQ(v.judged, c.judged);
  EXPECT_EQ(v.target, c.target);
  EXPECT_EQ(v.past_end, c.past_end);
  EXPECT_EQ(v.info.ErrorText, c.error);
  // The row must parse to the full number of fields even when the reading stopped early, so that
  // columns in the log stay aligned.
  const auto fields = ReadCsvRow(v.row);
  ASSERT_TRUE(fields.has_value()) << v.row;
  EXPECT_EQ(fields->size(), kRecordFields);
  EXPECT_EQ(v.info.Action, c.target ? "削除対象" : "");
  // An error text alone brings up no box. The cases with 削除判定情報なし count as judged and stay silent;
  // only an item that could not be read is reported.
  EXPECT_EQ(Shown("処理エラー"), !c.judged);
}

// The three booleans of each entry are judged, target and past_end, in that order. Past the end
// means older than the end date, which is different from merely not being a target.
const Case kCases[] = {
    {"OwnUploadWithOwnOff", nullptr, nullptr, true, false, false, ""},
    {"OwnUploadWithOwnOn", nullptr, Own, true, true, false, ""},
    {"NewerThanStart", nullptr,
     [](RunSettings& s) {
       Own(s);
       // The start date is the newer bound: an item of 1 May is newer than 30 April, so it is
       // passed over without ending the walk.
       s.StartDate = *DateFromYmd(2024, 4, 30);
     },
     true, false, false, ""},
    {"OnTheStartDate", nullptr,
     [](RunSettings& s) {
       Own(s);
       // Both bounds are inclusive: an item taken on the start date, or on the end date in the
       // next entry, is still a target.
       s.StartDate = *DateFromYmd(2024, 5, 1);
     },
     true, true, false, ""},
    {"OnTheEndDate", nullptr,
     [](RunSettings& s) {
       Own(s);
       s.EndDate = *DateFromYmd(2024, 5, 1);
     },
     true, true, false, ""},
    {"OlderThanEndWithKindExcluded", nullptr,
     [](RunSettings& s) {
       // The kind is excluded as well, yet past_end is expected: the date is checked before the
       // kind. Otherwise an old item of an excluded kind would not end the walk.
       s.Picture = false;
       s.EndDate = *DateFromYmd(2024, 5, 2);
     },
     true, false, true, ""},
    {"PhotoExcluded", nullptr,
     [](RunSettings& s) {
       Own(s);
       s.Picture = false;
     },
     true, false, false, ""},
    {"VideoExcluded", [](sim::SimItem& i) { i.video = true; },
     [](RunSettings& s) {
       Own(s);
       s.Movie = false;
     },
     true, false, false, ""},
    {"FreeStorageWithoutOption", [](sim::SimItem& i) { i.free_storage = true; }, Own, true, false,
     false, ""},
    {"FreeStorageWithOption", [](sim::SimItem& i) { i.free_storage = true; },
     [](RunSettings& s) {
       Own(s);
       s.DelFreeUse = true;
     },
     true, true, false, ""},
    {"CameraHeld", nullptr,
     [](RunSettings& s) {
       Own(s);
       s.CameraName = true;
       s.CameraNames = {"Canon EOS R5"};
     },
     true, true, false, ""},
    {"CameraComparedExactly", nullptr,
     [](RunSettings& s) {
       Own(s);
       s.CameraName = true;
       // One name differs in case, the other by a trailing space. Neither may match, since names
       // are compared without folding or trimming.
       s.CameraNames = {"canon eos r5", "Canon EOS R5 "};
     },
     true, false, false, ""},
    {"CameraHeldButInverted", nullptr,
     [](RunSettings& s) {
       Own(s);
       s.CameraName = true;
       s.NotCameraName = true;
       s.CameraNames = {"Canon EOS R5"};
     },
     true, false, false, ""},
    {"NoCameraFailsAPositiveLimit", [](sim::SimItem& i) { i.camera.reset(); },
     [](RunSettings& s) {
       Own(s);
       s.CameraName = true;
       // An item without a camera matches no name, so it fails a limit to listed cameras and, in
       // the next entry, passes the inverted one.
       s.CameraNames = {"Canon EOS R5"};
     },
     true, false, false, ""},
    {"NoCameraPassesAnInvertedLimit", [](sim::SimItem& i) { i.camera.reset(); },
     [](RunSettings& s) {
       Own(s);
       s.CameraName = true;
       s.NotCameraName = true;
       s.CameraNames = {"Canon EOS R5"};
     },
     true, true, false, ""},
    {"NoRowsBeforeTheFileRow", [](sim::SimItem& i) { i.exif.clear(); }, Own, true, true, false, ""},
    {"SevenRowsBeforeTheFileRow",
     [](sim::SimItem& i) { i.exif = {"a", "b", "c", "d", "e", "f", "ISO 200"}; }, Own, true, true,
     false, ""},
    {"EightRowsBeforeTheFileRow",
     [](sim::SimItem& i) { i.exif = {"a", "b", "c", "d", "e", "f", "g", "h"}; }, Own, false, false,
     false, "ファイル名が取得できない"},
    {"EmptyFileName", [](sim::SimItem& i) { i.file_name.clear(); }, Own, false, false, false,
     "ファイル名が取得できない"},
    {"NoSizeRows",
     [](sim::SimItem& i) {
       // Both rows between the file row and the source are absent here. They are optional: the
       // reading goes on to the source and the item is still a target.
       i.megapixels.reset();
       i.image_size.reset();
     },
     Own, true, true, false, ""},
    {"NoFileSize", [](sim::SimItem& i) { i.file_size.reset(); }, Own, true, true, false, ""},
    {"BackedUp", [](sim::SimItem& i) { i.source = {"バックアップ済み"}; }, Own, true, false, false,
     "削除判定情報なし"},
    {"SourceNamesNeither", [](sim::SimItem& i) { i.source = {"山田が追加"}; }, Own, true, false,
     false, "削除判定情報なし"},
    {"NoSourceText", [](sim::SimItem& i) { i.source.clear(); }, Own, true, false, false,
     "削除判定情報なし"},
    {"SharedWithOthersOff",
     [](sim::SimItem& i) { i.source = {"山田さんが共有フォトに保存しました"}; },
     [](RunSettings& s) {
       Own(s);
       s.Other = false;
     },
     true, false, false, ""},
    {"SharedBySomeoneListed",
     [](sim::SimItem& i) {
       // The owner's name and the rest of the sentence come as two separate texts; the name must
       // still be recognised and matched with the list.
       i.source = {"山田", "さんが共有フォトに保存しました"};
     },
     [](RunSettings& s) {
       s.Owner = true;
       s.OwnerNames = {"山田"};
     },
     true, true, false, ""},
    {"SharedBySomeoneListedButInverted",
     [](sim::SimItem& i) { i.source = {" 山田 さんが共有フォトに保存しました"}; },
     [](RunSettings& s) {
       s.Owner = true;
       // The inverted limit makes this sensitive to the spaces around the name in the source text:
       // left untrimmed, the name would match nothing on the list and the item would become a
       // target.
       s.NotOwner = true;
       s.OwnerNames = {"山田"};
     },
     true, false, false, ""},
    {"SharedBySomeoneNotListed",
     [](sim::SimItem& i) { i.source = {"鈴木さんが共有フォトに保存しました"}; },
     [](RunSettings& s) {
       s.Owner = true;
       s.OwnerNames = {"山田"};
     },
     true, false, false, ""},
    {"DateRowWithoutLabel", [](sim::SimItem& i) { i.date_row = "2024年5月1日"; }, Own, false, false,
     false, "撮影日が取得できない"},
    {"DateNotReadable", [](sim::SimItem& i) { i.date_row = "撮影日: 不明"; }, Own, false, false,
     false, "撮影日が取得できない"},
    {"DateNotACalendarDay", [](sim::SimItem& i) { i.date_row = "撮影日: 2023年2月29日"; }, Own,
     false, false, false, "撮影日が取得できない"},
    {"MegapixelsWithoutLabel", [](sim::SimItem& i) { i.megapixels = std::nullopt; }, Own, true,
     true, false, ""},
};

INSTANTIATE_TEST_SUITE_P(Table, Verdicts, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

class Judging : public JudgeFixture {};

TEST_F(Judging, TargetRowHoldsEveryField) {
  const Verdict v = JudgeOne(Photo("p1", "2024年5月1日"), Own);
  ASSERT_TRUE(v.target);
  // The exposure keeps the space that follows its label. In the last column ― means that no
  // storage note was found, ○ that there was one, and an empty field that the reading stopped
  // before looking.
  EXPECT_EQ(v.row,
            "写真,2025/03/01 9:05:03,2024年5月1日 水 10:00,Canon EOS R5,f/1.8, 1/120,4.2 mm,100,"
            "p1.jpg,12,4000 × 3000,Pixel 7からアップロード,2.1 MB,削除対象,,―");
}

TEST_F(Judging, RealRunMarksTheTargetForDeletion) {
  // The false turns test mode off, which changes the action from 削除対象 to 削除実行; judging itself
  // deletes nothing in either mode.
  const Verdict v = JudgeOne(Photo("p1", "2024年5月1日"), Own, false);
  EXPECT_EQ(v.info.Action, "削除実行");
}

TEST_F(Judging, NewerItemRowHoldsOnlyKindReadAtAndTimestamp) {
  const Verdict v = JudgeOne(Photo("p1", "2024年5月1日"), [](RunSettings& s) {
    Own(s);
    // The item is newer than this start date, so the reading ends at the date and the remaining
    // columns stay empty, the storage note included.
    s.StartDate = *DateFromYmd(2024, 1, 1);
  });
  EXPECT_EQ(v.row, "写真,2025/03/01 9:05:03,2024年5月1日 水 10:00,,,,,,,,,,,,,");
}

TEST_F(Judging, FreeStorageStopsTheReadingAfterTheNote) {
  sim::SimItem item = Photo("p1", "2024年5月1日");
  item.free_storage = true;
  const Verdict v = JudgeOne(item, Own);
  EXPECT_EQ(v.info.FreeStorage, "○");
  EXPECT_EQ(v.row, "写真,2025/03/01 9:05:03,2024年5月1日 水 10:00,,,,,,,,,,,,,○");
}

TEST_F(Judging, DateWithoutYearIsReadInTheCurrentYear) {
  sim::SimItem item = Photo("p1", "");
  // The row names no year, and the simulated clock stands at 1 March 2025. Start and end are both
  // 1 February 2025, so the item is a target only if exactly that year is filled in.
  item.date_row = "撮影日: 2月1日 撮影時刻: 土 10:00 GMT+09:00";
  const Verdict v = JudgeOne(item, [](RunSettings& s) {
    Own(s);
    s.StartDate = *DateFromYmd(2025, 2, 1);
    s.EndDate = *DateFromYmd(2025, 2, 1);
  });
  EXPECT_EQ(v.info.Timestamp, "2025年2月1日 土 10:00");
  EXPECT_TRUE(v.target);
}

TEST_F(Judging, TitleWithBothKindsCountsAsAPhoto) {
  const Verdict v = JudgeOne(
      Photo("p1", "2024年5月1日"),
      [](RunSettings& s) {
        Own(s);
        s.Picture = false;
      },
      true, [](sim::SimEdge& e) { e.window->name = "動画と写真 - Google フォト"; });
  // 動画 comes first in the title, but 写真 wins wherever it stands, so switching photos off is enough
  // to leave the item out.
  EXPECT_EQ(v.info.Kind, "写真");
  EXPECT_FALSE(v.target);
}

TEST_F(Judging, TitleNamingNeitherKindDoesNotExclude) {
  const Verdict v = JudgeOne(
      Photo("p1", "2024年5月1日"),
      [](RunSettings& s) {
        Own(s);
        // With both kinds off there is no single kind to hold the item to, so an unknown kind does
        // not exclude it.
        s.Picture = false;
        s.Movie = false;
      },
      true, [](sim::SimEdge& e) { e.window->name = "アルバム - Google フォト"; });
  EXPECT_EQ(v.info.Kind, "");
  EXPECT_TRUE(v.target);
}

// The kind the window's title names against the kinds chosen. A title that names neither leaves
// the kind unknown: with one kind chosen the item may be of the other, and is not a target.
struct KindCase {
  const char* title;
  bool photos;
  bool videos;
  bool target;
  const char* error;  // エラー内容 of the row
};

class Kinds : public JudgeFixture, public ::testing::WithParamInterface<KindCase> {};

TEST_P(Kinds, TitleAgainstTheKindsChosen) {
  const KindCase& c = GetParam();
  const Verdict v = JudgeOne(
      Photo("p1", "2024年5月1日"),
      [&c](RunSettings& s) {
        Own(s);
        s.Picture = c.photos;
        s.Movie = c.videos;
      },
      true, [&c](sim::SimEdge& e) { e.window->name = std::string(c.title) + " - Google フォト"; });
  EXPECT_EQ(v.target, c.target);
  EXPECT_EQ(v.info.ErrorText, c.error);
  ASSERT_FALSE(run().RunItems.empty());
  // Applies only to the unknown kind with exactly one kind chosen; the other cases carry no error
  // text.
  if (!v.target && std::string(c.error) == "種類が取得できない") {
    // Reading stops at the kind, after the date.
    EXPECT_EQ(v.row, ",2025/03/01 9:05:03,2024年5月1日 水 10:00,,,,,,,,,,,,種類が取得できない,");
    EXPECT_EQ(v.reason, "種類が取得できない");
  }
}

// The two titles that name a kind follow their own switch. The third depends on the pair: it is
// left out with an error when exactly one kind is chosen, and is a target when both or neither
// are.
INSTANTIATE_TEST_SUITE_P(
    Table, Kinds,
    ::testing::Values(
        KindCase{"写真", true, true, true, ""}, KindCase{"写真", true, false, true, ""},
        KindCase{"写真", false, true, false, ""}, KindCase{"写真", false, false, false, ""},
        KindCase{"動画", true, true, true, ""}, KindCase{"動画", true, false, false, ""},
        KindCase{"動画", false, true, true, ""}, KindCase{"動画", false, false, false, ""},
        KindCase{"アルバム", true, true, true, ""},
        KindCase{"アルバム", true, false, false, "種類が取得できない"},
        KindCase{"アルバム", false, true, false, "種類が取得できない"},
        KindCase{"アルバム", false, false, true, ""}));

// The unknown kind leaves an item out where a kind that is not chosen would: after the dates.
class UnknownKind : public JudgeFixture {
 protected:
  Verdict JudgeTaken(const std::string& date) {
    return JudgeOne(
        Photo("p1", date),
        [](RunSettings& s) {
          Own(s);
          s.Picture = false;
          // The range runs backwards in time, from the newer start of 30 April to the older end of
          // 1 April 2024. The three tests place the item after, before and inside it.
          s.StartDate = *DateFromYmd(2024, 4, 30);
          s.EndDate = *DateFromYmd(2024, 4, 1);
        },
        true, [](sim::SimEdge& e) { e.window->name = "アルバム - Google フォト"; });
  }
};

TEST_F(UnknownKind, NewerItemIsPassedOverAsBefore) {
  const Verdict v = JudgeTaken("2024年5月1日");
  EXPECT_FALSE(v.target);
  EXPECT_FALSE(v.past_end);
  EXPECT_EQ(v.info.ErrorText, "");
  // The reason must be the date, not the kind: an item outside the range gets no error for a kind
  // that could not be told.
  EXPECT_EQ(v.reason, "撮影日が開始日より新しい");
}

TEST_F(UnknownKind, OlderItemEndsTheWalkAsBefore) {
  const Verdict v = JudgeTaken("2024年3月1日");
  EXPECT_TRUE(v.past_end);
  EXPECT_EQ(v.info.ErrorText, "");
}

TEST_F(UnknownKind, ItemInTheRangeIsLeftOut) {
  const Verdict v = JudgeTaken("2024年4月10日");
  EXPECT_FALSE(v.target);
  EXPECT_FALSE(v.past_end);
  EXPECT_EQ(v.reason, "種類が取得できない");
}

TEST_F(Judging, IsoFromTheUnnamedGroupAndOtherRowsSkipped) {
  sim::SimItem item = Photo("p1", "2024年5月1日");
  // The flash row belongs to no field and must be skipped without shifting the others. ISO is
  // found by its own text, 800 from "ISO 800", and the aperture stays empty because no row gives
  // it.
  item.exif = {"フラッシュ: なし", "ISO 800", "露出時間: 1/4000"};
  const Verdict v = JudgeOne(item, Own);
  EXPECT_EQ(v.info.Iso, "800");
  EXPECT_EQ(v.info.Exposure, " 1/4000");
  EXPECT_EQ(v.info.Aperture, "");
}

struct ApertureCase {
  const char* label;
  const char* row;
  const char* aperture;
};

class Apertures : public JudgeFixture, public ::testing::WithParamInterface<ApertureCase> {};

// The f-number is "f" and what follows the aperture label (of the identifiers, whatever its
// length) and the one character after it, whatever that character is.
TEST_P(Apertures, FNumberFollowsTheLabelAndOneCharacter) {
  const ApertureCase& c = GetParam();
  sim::SimItem item = Photo("p1", "2024年5月1日");
  item.exif = {c.row};
  const Verdict v =
      JudgeOne(item, Own, true, [&](sim::SimEdge&) { tool->ids.aperture_label = c.label; });
  EXPECT_EQ(v.info.Aperture, c.aperture);
  EXPECT_TRUE(v.target);
}

// "絞り値: 1.8" shows the rule at its plainest: after the label one character, the 1, is dropped and
// "f" put in front, giving "f.8". The sign ƒ takes more than one byte in UTF-8 and must still be
// dropped whole.
INSTANTIATE_TEST_SUITE_P(Table, Apertures,
                         ::testing::Values(ApertureCase{"絞り値: ", "絞り値: ƒ/1.8", "f/1.8"},
                                           ApertureCase{"絞り値: ", "絞り値: f/4.0", "f/4.0"},
                                           ApertureCase{"絞り値: ", "絞り値: F/5.6", "f/5.6"},
                                           ApertureCase{"絞り値: ", "絞り値: 1.8", "f.8"},
                                           ApertureCase{"Aperture: ", "Aperture: ƒ/2.8", "f/2.8"},
                                           ApertureCase{"F-number ", "F-number F4", "f4"}));

// Spells out the panel's rows one by one, for layouts the ordinary item fields cannot express,
// such as a source that is a button or a panel that ends too soon.
struct RawCase {
  const char* name;
  std::vector<sim::SimRow> rows;
  bool judged;
  bool target;
  const char* error;
  const char* file_size;
};

class RawRows : public JudgeFixture, public ::testing::WithParamInterface<RawCase> {};

TEST_P(RawRows, AreJudgedAsRead) {
  sim::SimItem item = Photo("odd", "2024年5月1日");
  item.rows = GetParam().rows;
  const Verdict v = JudgeOne(item, Own);
  EXPECT_EQ(v.judged, GetParam().judged);
  EXPECT_EQ(v.target, GetParam().target);
  EXPECT_EQ(v.info.ErrorText, GetParam().error);
  EXPECT_EQ(v.info.FileSize, GetParam().file_size);
}

using R = sim::SimRow;
const R kDate{uia::kButton, "撮影日: 2024年5月1日", "ffq9nc Kd04rd", {}};
const R kFile{uia::kGroup, "ファイル名: a.jpg", "R9U8ab", {}};
// A nameless image stands between the parts of the panel: one before the source, another before
// the file size.
const R kImage{uia::kImage, "", "", {}};
// Nothing precedes the ending that marks an own upload, so the ending alone must be enough to
// recognise it.
const R kOwn{uia::kText, "からアップロード", "", {}};

// Two sorts of failure are told apart. Where an expected row is missing the item is unread with an
// empty ErrorText; where a row is there but does not carry the expected label, the text names what
// could not be read. A source that is no text is neither: the item counts as judged, but is no
// target.
const RawCase kRaw[] = {
    {"Minimal",
     {kDate, kFile, kImage, kOwn, kImage, {uia::kGroup, "ファイルサイズ: 1 MB", "", {}}},
     true,
     true,
     "",
     "1 MB"},
    {"NoDateRow", {kFile, kImage, kOwn, kImage}, false, false, "", ""},
    {"NoDetailGroup", {kDate, kImage, kOwn, kImage}, false, false, "", ""},
    {"FileSizeGroupWithoutSize",
     {kDate, kFile, kImage, kOwn, kImage, {uia::kGroup, "容量: 1 MB", "", {}}},
     false,
     false,
     "画像サイズが取得できない",
     "容量: 1 MB"},
    {"MegapixelsRowWithoutLabel",
     {kDate, kFile, {uia::kText, "12 MP", "", {}}, kImage},
     false,
     false,
     "解像度MPが取得できない",
     ""},
    {"ImageSizeRowWithoutLabel",
     {kDate,
      kFile,
      {uia::kText, "メガピクセル: 12", "", {}},
      {uia::kText, "4000x3000", "", {}},
      kImage},
     false,
     false,
     "画像サイズが取得できない",
     ""},
    {"SourceIsNoText",
     {kDate, kFile, kImage, {uia::kButton, "x", "", {}}},
     true,
     false,
     "削除判定情報なし",
     ""},
    {"PanelEndsAfterTheFileRow", {kDate, kFile}, false, false, "", ""},
    {"PanelEndsAfterTheSource", {kDate, kFile, kImage, kOwn}, false, false, "", ""},
    {"GroupNeitherCameraNorFile",
     {kDate, {uia::kGroup, "何か", "R9U8ab", {}}},
     false,
     false,
     "カメラ名またはファイル名が取得できない",
     ""},
};

INSTANTIATE_TEST_SUITE_P(Table, RawRows, ::testing::ValuesIn(kRaw),
                         [](const auto& p) { return std::string(p.param.name); });

// A row that the judging's look finds but that does not answer a read is never read as empty:
// the list is looked at again while the find's time lasts, and a row that never answers leaves
// the item unread.
struct SilentRowCase {
  const char* name;
  int64_t silent_us;  // how long the date row fails its reads
  bool judged;
};

class SilentDateRow : public Judging, public ::testing::WithParamInterface<SilentRowCase> {};

TEST_P(SilentDateRow, IsWaitedForWithinTheFindsTimeThenUnread) {
  const SilentRowCase c = GetParam();
  const Verdict v = JudgeOne(Photo("p1", "2024年5月1日"), Own, true, [&c](sim::SimEdge& e) {
    auto list = e.viewer->children.back()->children.back();
    list->children.front()->silent_until = c.silent_us;
  });
  EXPECT_EQ(v.judged, c.judged);
  EXPECT_EQ(v.target, c.judged);
  if (c.judged) {
    EXPECT_EQ(v.info.FileName, "p1.jpg");
    EXPECT_TRUE(win().boxes.empty());
  } else {
    ASSERT_FALSE(win().boxes.empty());
    EXPECT_EQ(win().boxes.back().text, "情報リストの要素取得に失敗しました。");
    EXPECT_EQ(win().boxes.back().icon, MsgIcon::Information);
  }
  EXPECT_TRUE(win().activations.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, SilentDateRow,
                         ::testing::Values(SilentRowCase{"AnswersAfter300ms", 300'000, true},
                                           SilentRowCase{"NeverAnswers", sim::SimNode::kNever,
                                                         false}),
                         [](const auto& p) { return std::string(p.param.name); });

struct BeforeCase {
  const char* text;
  const char* delimiter;
  bool trim_both;
  const char* expect;
};

class TextBeforeTable : public ::testing::TestWithParam<BeforeCase> {};

TEST_P(TextBeforeTable, CutsAtTheFirstDelimiter) {
  const BeforeCase c = GetParam();
  EXPECT_EQ(TextBefore(c.text, c.delimiter, c.trim_both), c.expect);
}

// The cut comes before the trim: " abc" cut at a space gives an empty text, not "abc". Without
// trim_both only the trailing spaces go, so "  a  x b" gives "  a". The delimiter is found
// whatever its case, and a text without it is returned whole.
INSTANTIATE_TEST_SUITE_P(
    Table, TextBeforeTable,
    ::testing::Values(BeforeCase{"2024年5月1日 水 10:00", " ", true, "2024年5月1日"},
                      BeforeCase{"abc", " ", true, "abc"}, BeforeCase{" abc", " ", true, ""},
                      BeforeCase{"  a  x b", "x", true, "a"},
                      BeforeCase{"  a  x b", "x", false, "  a"},
                      BeforeCase{"fooBARbaz", "bar", true, "foo"}, BeforeCase{"", " ", true, ""}));

}  // namespace
}  // namespace trel::test

namespace trel::test {
namespace {

// Found by the randomized run of seed 1735: a search that failed once with E_FAIL at the single
// look for the storage note made an item that uses no storage look like one that does. The note
// is read from the judging's look at the list: a look the platform fails is taken again while it
// fails with E_FAIL or the list does not answer yet, and any other failure leaves the item unread,
// never taken to use storage.
struct FailedLookCase {
  const char* name;
  uia::Status status;
  bool judged;
};

class FailedJudgingLook : public Judging, public ::testing::WithParamInterface<FailedLookCase> {};

TEST_P(FailedJudgingLook, NeverTakesAnItemToUseStorage) {
  const FailedLookCase c = GetParam();
  sim::SimItem item = Photo("free", "2024年5月1日");
  item.free_storage = true;
  Open({item, Photo("next", "2000年1月1日")});
  run().TestMode = false;
  Own(run().Settings);
  ASSERT_TRUE(Prepare());
  world.tree.FailFinds(1, c.status);  // the judging's first search is its look at the list
  const Judgement judged = JudgeItem(walk());
  EXPECT_FALSE(judged.target());
  EXPECT_EQ(judged.read(), c.judged);
  EXPECT_EQ(run().RunItems[judged.position].FreeStorage, c.judged ? "○" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailedJudgingLook,
    ::testing::Values(FailedLookCase{"EFailIsLookedAtAgain", uia::kEFail, true},
                      FailedLookCase{"NotAvailableIsLookedAtAgain", uia::kElementNotAvailable,
                                     true},
                      FailedLookCase{"OtherFailureLeavesItUnread", uia::kEInvalidArg, false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace trel::test
