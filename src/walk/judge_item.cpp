#include "walk/judge_item.h"

#include <optional>

#include "common/text.h"
#include "edge/page_ids.h"
#include "uia/element_actions.h"
#include "uia/element_search.h"
#include "walk/date_text.h"
#include "walk/info_list_look.h"
#include "walk/log_row.h"
#include "walk/text_before.h"

namespace trel {

using namespace std::chrono_literals;
namespace {

using uia::ElementRef;
using uia::TreeScope;
using Row = InfoListLook::Row;

using Kind = Verdict::Kind;

// What a step of the reading gives: nothing while the item may still be a target, or the kind
// of verdict that settles it.
using Settled = std::optional<Kind>;

// A limit passes when the name is held, or, inverted, when it is not.
bool PassesLimit(const std::set<std::string>& names, const std::string& name, bool inverted) {
  return (names.count(name) != 0) != inverted;
}

// The text after the first `label` in `text`.
std::string_view TextAfter(std::string_view text, std::string_view label) {
  const std::size_t at = text.find(label);
  return at == std::string_view::npos ? std::string_view() : text.substr(at + label.size());
}

// The window's title, read now; none when it gives none.
std::optional<std::string> TitleOf(const ElementRef& window) {
  if (!window) return std::nullopt;
  auto name = window->CurrentName();
  if (!name.ok()) return std::nullopt;
  return name.value;
}

// Reads the info list row by row, from the top, in one look at the list; each step reads one
// kind of row and may settle the item. The record is filled as far as the reading got.
class Judge {
 public:
  Judge(WalkContext& w, ItemInfo& info)
      : w_(w), ctx_(w.uia), s_(w.run.Settings), info_(info), list_(w.uia, w.run.elm.elmInfoList) {}

  // The kind of verdict; its reason is reason().
  Kind Run() {
    for (auto step :
         {&Judge::ReadKind, &Judge::ReadDateRow, &Judge::ReadStorageNote, &Judge::ReadDetailRows,
          &Judge::ReadSizeRows, &Judge::ReadSource, &Judge::JudgeSource, &Judge::ReadFileSize}) {
      if (Settled settled = (this->*step)()) return *settled;
    }
    return Kind::Target;
  }

  const std::string& reason() const { return reason_; }

 private:
  // The kind, from the browser window's title; the kind's setting is tested after the date.
  Settled ReadKind() {
    auto title = TitleOf(w_.run.elm.elmEdgeWindow);
    if (!title) return Kind::Unreadable;
    if (Contains(*title, w_.ids.photo)) {
      info_.Kind = w_.ids.photo;
      if (!s_.Picture) kind_left_out_ = "写真は処理対象にしていない";
    } else if (Contains(*title, w_.ids.video)) {
      info_.Kind = w_.ids.video;
      if (!s_.Movie) kind_left_out_ = "動画は処理対象にしていない";
    } else if (s_.Picture != s_.Movie) {
      // With one kind chosen, an item of unknown kind may be of the other one.
      kind_left_out_ = "種類が取得できない";
      kind_unknown_ = true;
    }
    info_.ReadAt = ctx_.clock.LocalNow();
    info_.ReadAtSet = true;
    return std::nullopt;
  }

  // The date row, held against the range; a date the tool cannot read is never judged.
  Settled ReadDateRow() {
    const Row date_row =
        FindInList({.control_type = uia::kButton, .class_name = w_.ids.date_row_class});
    auto date_name = list_.Name(date_row);
    if (!date_name) return Kind::Unreadable;
    w_.run.Judged.date_row = list_.at(date_row).element;
    w_.run.Judged.date_row_id = list_.at(date_row).runtime_id;
    w_.run.Judged.date_name = *date_name;
    info_.Timestamp = *date_name;
    if (!Contains(*date_name, w_.ids.date_taken)) return Unreadable("撮影日が取得できない");
    info_.Timestamp = NormaliseDateText(*date_name, YmdFromDate(info_.ReadAt.date).year, w_.ids);
    auto taken = ReadDate(TextBefore(info_.Timestamp, " ", true));
    if (!taken) return Unreadable("撮影日が取得できない");
    if (taken->date > s_.StartDate) return Not("撮影日が開始日より新しい");
    if (taken->date < s_.EndDate) {
      reason_ = "撮影日が終了日より古い";
      return Kind::PastEnd;
    }
    if (!kind_left_out_.empty()) {
      if (kind_unknown_) info_.ErrorText = kind_left_out_;
      return Not(kind_left_out_);
    }
    return std::nullopt;
  }

  // The note that the item uses no storage, in a single look. Its absence lets the item be
  // deleted, so the look must have been answered: a search the platform failed tells nothing,
  // and the item is then unreadable rather than taken to use storage.
  Settled ReadStorageNote() {
    const auto notes =
        list_.FindEvery({.name = w_.ids.no_storage_note, .control_type = uia::kText});
    if (!notes) return Kind::Unreadable;
    if (!notes->empty()) {
      info_.FreeStorage = std::string(kFreeStorageYes);
      if (!s_.DelFreeUse) return Not("容量カウント外");
    } else {
      info_.FreeStorage = std::string(kFreeStorageNo);
    }
    return std::nullopt;
  }

  // The first detail row is the camera row, or the file row when the item has no camera.
  Settled ReadDetailRows() {
    const Row first =
        FindInList({.control_type = uia::kGroup, .class_name = w_.ids.detail_row_class});
    auto name = list_.Name(first);
    if (!name) return Kind::Unreadable;
    if (Contains(*name, w_.ids.camera)) {
      info_.Camera = Trim(RemoveAll(*name, w_.ids.camera_label));
      if (s_.CameraName && !PassesLimit(s_.CameraNames, info_.Camera, s_.NotCameraName))
        return Not(NameLimitReason("カメラ名", info_.Camera, s_.NotCameraName));
      return ReadExifRows(first);
    }
    if (Contains(*name, w_.ids.file_name)) {
      TakeFileRow(first, *name);
      if (s_.CameraName && !s_.NotCameraName) return Not("カメラ名がない (カメラ名の指定がある)");
      return std::nullopt;
    }
    info_.FileName = *name;
    return Unreadable("カメラ名またはファイル名が取得できない");
  }

  // The rows after the camera row, up to eight, down to the file row.
  Settled ReadExifRows(Row camera_row) {
    Row row = camera_row;
    for (int i = 0; i < 8 && file_row_ == InfoListLook::kNone; ++i) {
      row = list_.Next(row, 1);
      if (row == InfoListLook::kNone) return Kind::Unreadable;
      auto name = list_.Name(row);
      if (!name) return Kind::Unreadable;
      if (Contains(*name, w_.ids.aperture_label)) {
        // The label and the one character after it ("ƒ", "f", whatever sign) are dropped.
        info_.Aperture = "f" + CharSubstr(TextAfter(*name, w_.ids.aperture_label), 1);
      } else if (Contains(*name, w_.ids.exposure)) {
        info_.Exposure = " " + RemoveAll(*name, w_.ids.exposure_label);
      } else if (Contains(*name, w_.ids.focal_length)) {
        info_.FocalLength = RemoveAll(*name, w_.ids.focal_length_label);
      } else if (name->empty() && list_.Type(row) == uia::kGroup) {
        ReadIsoRow(row);
      } else if (Contains(*name, w_.ids.file_name)) {
        TakeFileRow(row, *name);
      }
    }
    if (info_.FileName.empty()) return Unreadable("ファイル名が取得できない");
    return std::nullopt;
  }

  // The ISO row is a nameless group holding one text; a row that does not answer is left blank.
  void ReadIsoRow(Row row) {
    auto iso_name = list_.Name(list_.FindChild(row, {.control_type = uia::kText}));
    if (iso_name && Contains(*iso_name, w_.ids.iso))
      info_.Iso = RemoveAll(*iso_name, w_.ids.iso_label);
  }

  // The megapixels and image size rows after the file row; a video's file row is followed by an
  // image instead.
  Settled ReadSizeRows() {
    const Row after_file = list_.Next(file_row_, 1);
    if (after_file == InfoListLook::kNone) return Kind::Unreadable;
    auto after_type = list_.Type(after_file);
    if (!after_type) return Kind::Unreadable;
    if (*after_type == uia::kImage) {
      last_size_row_ = file_row_;
      return std::nullopt;
    }
    auto megapixels = list_.Name(after_file);
    if (!megapixels) return Kind::Unreadable;
    info_.Megapixels = *megapixels;
    if (!Contains(*megapixels, w_.ids.megapixels)) return Unreadable("解像度MPが取得できない");
    info_.Megapixels = RemoveAll(*megapixels, w_.ids.megapixels_label);
    last_size_row_ = list_.Next(after_file, 1);
    if (last_size_row_ == InfoListLook::kNone) return Kind::Unreadable;
    auto size = list_.Name(last_size_row_);
    if (!size) return Kind::Unreadable;
    info_.ImageSize = *size;
    if (!Contains(*size, w_.ids.size)) return Unreadable("画像サイズが取得できない");
    info_.ImageSize = RemoveAll(*size, w_.ids.size_label);
    return std::nullopt;
  }

  // The source: the texts two rows after the size rows, joined. A backed-up item has none.
  Settled ReadSource() {
    Row row = list_.Next(last_size_row_, 2);
    if (row == InfoListLook::kNone) return Kind::Unreadable;
    auto first_name = list_.Name(row);
    auto first_type = list_.Type(row);
    if (!first_name || !first_type) return Kind::Unreadable;
    if (*first_name == w_.ids.backed_up || *first_type != uia::kText) {
      info_.ErrorText = "削除判定情報なし";
      return Not("保存元がない (" + *first_name + ")");
    }
    while (true) {
      auto type = list_.Type(row);
      if (!type) return Kind::Unreadable;
      if (*type != uia::kText) break;
      auto text = list_.Name(row);
      if (!text) return Kind::Unreadable;
      info_.Source += *text;
      row = list_.Next(row, 1);
      if (row == InfoListLook::kNone) return Kind::Unreadable;
      ctx_.pump.DoEvents();
    }
    after_source_ = row;
    return std::nullopt;
  }

  // The source against the settings: the user's own upload, or a sharer's save.
  Settled JudgeSource() {
    if (Contains(info_.Source, w_.ids.own_upload)) {
      if (!s_.Own) return Not("自分のアップロードは処理対象にしていない");
      reason_ = "自分のアップロード";
      return std::nullopt;
    }
    if (Contains(info_.Source, w_.ids.shared_save)) {
      if (!s_.Other) return Not("他者の共有保存は処理対象にしていない");
      const std::string sharer = Trim(RemoveAll(info_.Source, w_.ids.shared_save));
      if (s_.Owner && !PassesLimit(s_.OwnerNames, sharer, s_.NotOwner))
        return Not(NameLimitReason("共有者", sharer, s_.NotOwner));
      reason_ = "他者の共有保存 (" + sharer + ")";
      return std::nullopt;
    }
    info_.ErrorText = "削除判定情報なし";
    return Not("保存元が自分のアップロードでも共有保存でもない");
  }

  // The file size group right after the source texts, when there is one.
  Settled ReadFileSize() {
    const Row size_group = list_.Next(after_source_, 1);
    if (size_group == InfoListLook::kNone) return Kind::Unreadable;
    auto size_type = list_.Type(size_group);
    if (!size_type) return Kind::Unreadable;
    if (*size_type != uia::kGroup) return std::nullopt;
    auto file_size = list_.Name(size_group);
    if (!file_size) return Kind::Unreadable;
    info_.FileSize = *file_size;
    if (!Contains(*file_size, w_.ids.size)) return Unreadable("画像サイズが取得できない");
    info_.FileSize = RemoveAll(*file_size, w_.ids.file_size_label);
    return std::nullopt;
  }

  Row FindInList(const uia::Criteria& criteria) { return list_.Find(criteria, 1s); }

  // The file row: its name goes to the record, and the row is kept to check before deleting
  // that the page still shows this item.
  void TakeFileRow(Row row, const std::string& name) {
    info_.FileName = RemoveAll(name, w_.ids.file_name_label);
    file_row_ = row;
    w_.run.Judged.file_row = list_.at(row).element;
    w_.run.Judged.file_row_id = list_.at(row).runtime_id;
    w_.run.Judged.file_name = name;
  }

  Kind Unreadable(std::string_view error) {
    info_.ErrorText = std::string(error);
    reason_ = std::string(error);
    return Kind::Unreadable;
  }

  Kind Not(std::string why) {
    reason_ = std::move(why);
    return Kind::NotTarget;
  }

  // A name list of the settings ("カメラ名", "共有者") that leaves the item out.
  static std::string NameLimitReason(const std::string& what, const std::string& name,
                                     bool inverted) {
    return what + "「" + name + "」は" + (inverted ? "除外リストにある" : "対象リストにない");
  }

  WalkContext& w_;
  uia::UiaContext& ctx_;
  const RunSettings& s_;
  ItemInfo& info_;
  std::string kind_left_out_;  // why the item's kind leaves it out, when it does
  bool kind_unknown_ = false;  // the title named no kind (and only one kind is chosen)
  InfoListLook list_;
  Row file_row_ = InfoListLook::kNone;
  Row last_size_row_ = InfoListLook::kNone;  // the image size row, or the file row when none
  Row after_source_ = InfoListLook::kNone;   // the first row after the source texts
  std::string reason_;
};

}  // namespace

Judgement JudgeItem(WalkContext& w) {
  Judgement judgement;
  w.run.RunItems.emplace_back();
  judgement.position = w.run.RunItems.size() - 1;
  ItemInfo& info = w.run.RunItems.back();
  Judge judge(w, info);
  Verdict& verdict = judgement.verdict;
  verdict.kind = judge.Run();
  verdict.reason = judge.reason().empty() ? "情報パネルを読めない" : judge.reason();
  if (w.run.on_verdict) w.run.on_verdict(verdict);
  if (verdict.kind == Kind::Target) {
    info.Action = std::string(w.run.TestMode ? kActionTest : kActionReal);
  } else if (verdict.kind == Kind::Unreadable) {
    judgement.failure = FailureOf(Failed::InfoListUnread);
  }
  judgement.row = BuildRow(info);
  return judgement;
}

}  // namespace trel
