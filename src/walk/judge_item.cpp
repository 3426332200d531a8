#include "walk/judge_item.h"

#include <optional>

#include "common/text.h"
#include "edge/page_ids.h"
#include "uia/element_actions.h"
#include "uia/element_search.h"
#include "walk/date_text.h"
#include "walk/log_row.h"
#include "walk/page_structure.h"
#include "walk/text_before.h"

namespace trel {
namespace {

using uia::ElementRef;
using uia::TreeScope;

enum class Way { NotTarget, Unreadable, Target };

std::optional<std::string> NameOf(const ElementRef& element) {
  if (!element) return std::nullopt;
  auto name = element->CurrentName();
  if (!name.ok()) return std::nullopt;
  return name.value;
}

std::optional<int32_t> TypeOf(const ElementRef& element) {
  if (!element) return std::nullopt;
  auto type = element->CurrentControlType();
  if (!type.ok()) return std::nullopt;
  return type.value;
}

bool Holds(const std::set<std::string>& names, const std::string& name) {
  return names.count(name) != 0;
}

// A limit passes when the name is held, or, inverted, when it is not.
bool PassesLimit(const std::set<std::string>& names, const std::string& name, bool inverted) {
  return Holds(names, name) != inverted;
}

class Judge {
 public:
  Judge(WalkContext& w, ItemInfo& info) : w_(w), ctx_(w.uia), s_(w.run.Settings), info_(info) {}

  Way Run() {
    // The kind, from the browser window's title.
    auto title = NameOf(w_.run.elm.elmEdgeWindow);
    if (!title) return Way::Unreadable;
    bool excluded = false;
    std::string excluded_kind;
    if (Contains(*title, w_.ids.photo)) {
      info_.Kind = w_.ids.photo;
      excluded = !s_.Picture;
      excluded_kind = "写真";
    } else if (Contains(*title, w_.ids.video)) {
      info_.Kind = w_.ids.video;
      excluded = !s_.Movie;
      excluded_kind = "動画";
    }
    info_.ReadAt = ctx_.clock.LocalNow();
    info_.ReadAtSet = true;
    // The date row.
    ElementRef date_row;
    if (!Find(date_row, "", uia::kButton, w_.ids.date_row_class, 1000)) return Way::Unreadable;
    auto date_name = NameOf(date_row);
    if (!date_name) return Way::Unreadable;
    w_.run.Judged.date_row = date_row;
    w_.run.Judged.date_name = *date_name;
    info_.Timestamp = *date_name;
    if (!Contains(*date_name, w_.ids.date_taken)) return Unreadable("撮影日が取得できない");
    // Normalise the date text.
    const std::string t =
        NormaliseDateText(*date_name, YmdFromDate(info_.ReadAt.date).year, w_.ids);
    info_.Timestamp = t;
    // The date test. A date the tool cannot read is never judged.
    auto taken = ReadDate(TextBefore(t, " ", true));
    if (!taken) return Unreadable("撮影日が取得できない");
    if (taken->date > s_.StartDate) return Not("撮影日が開始日より新しい");
    if (taken->date < s_.EndDate) {
      past_end_ = true;
      return Not("撮影日が終了日より古い");
    }
    if (excluded) return Not(excluded_kind + "は処理対象にしていない");
    // The storage note, in a single look. Its absence lets the item be deleted, so the look
    // must have been answered: a search the platform failed tells nothing, and the item is
    // then unreadable rather than taken to use storage.
    uia::ElementListRef notes;
    if (!uia::uiFindElements(ctx_, notes, w_.ids.no_storage_note, uia::kText, "", "",
                             TreeScope::Children, w_.run.elm.elmInfoList, 5))
      return Way::Unreadable;
    auto note_count = notes->Length();
    if (!note_count.ok()) return Way::Unreadable;
    if (note_count.value > 0) {
      info_.FreeStorage = std::string(kFreeStorageYes);
      if (!s_.DelFreeUse) return Not("容量カウント外");
    } else {
      info_.FreeStorage = std::string(kFreeStorageNo);
    }
    // The detail rows.
    ElementRef group;
    if (!Find(group, "", uia::kGroup, w_.ids.detail_row_class, 1000)) return Way::Unreadable;
    auto n = NameOf(group);
    if (!n) return Way::Unreadable;
    ElementRef file_row;
    if (Contains(*n, w_.ids.camera)) {
      // The camera row, then up to eight rows to the file row.
      info_.Camera = Trim(RemoveAll(*n, w_.ids.camera_label));
      if (s_.CameraName && !PassesLimit(s_.CameraNames, info_.Camera, s_.NotCameraName))
        return Not(NameLimitReason("カメラ名", info_.Camera, s_.NotCameraName));
      ElementRef row = group;
      for (int i = 0; i < 8 && !file_row; ++i) {
        ElementRef next;
        if (!uia::uiNextSibling(ctx_, next, row, 1)) return Way::Unreadable;
        row = next;
        auto rn = NameOf(row);
        if (!rn) return Way::Unreadable;
        if (Contains(*rn, w_.ids.aperture_label)) {
          info_.Aperture = "f" + CharSubstr(*rn, 6);
        } else if (Contains(*rn, w_.ids.exposure)) {
          info_.Exposure = " " + RemoveAll(*rn, w_.ids.exposure_label);
        } else if (Contains(*rn, w_.ids.focal_length)) {
          info_.FocalLength = RemoveAll(*rn, w_.ids.focal_length_label);
        } else if (rn->empty() && TypeOf(row) == uia::kGroup) {
          ElementRef iso;
          if (uia::uiFindElement(ctx_, iso, "", uia::kText, "", "", TreeScope::Children, row, 5)) {
            auto iso_name = NameOf(iso);
            if (iso_name && Contains(*iso_name, w_.ids.iso))
              info_.Iso = RemoveAll(*iso_name, w_.ids.iso_label);
          }
        } else if (Contains(*rn, w_.ids.file_name)) {
          info_.FileName = RemoveAll(*rn, w_.ids.file_name_label);
          file_row = row;
          KeepFileRow(row, *rn);
        }
      }
      if (info_.FileName.empty()) return Unreadable("ファイル名が取得できない");
    } else if (Contains(*n, w_.ids.file_name)) {
      // No camera row.
      info_.FileName = RemoveAll(*n, w_.ids.file_name_label);
      file_row = group;
      KeepFileRow(group, *n);
      if (s_.CameraName && !s_.NotCameraName) return Not("カメラ名がない (カメラ名の指定がある)");
    } else {
      info_.FileName = *n;
      return Unreadable("カメラ名またはファイル名が取得できない");
    }
    // The size rows.
    ElementRef c;
    ElementRef after_file;
    if (!uia::uiNextSibling(ctx_, after_file, file_row, 1)) return Way::Unreadable;
    auto after_type = TypeOf(after_file);
    if (!after_type) return Way::Unreadable;
    if (*after_type == uia::kImage) {
      c = file_row;
    } else {
      auto mp = NameOf(after_file);
      if (!mp) return Way::Unreadable;
      info_.Megapixels = *mp;
      if (!Contains(*mp, w_.ids.megapixels)) return Unreadable("解像度MPが取得できない");
      info_.Megapixels = RemoveAll(*mp, w_.ids.megapixels_label);
      if (!uia::uiNextSibling(ctx_, c, after_file, 1)) return Way::Unreadable;
      auto size = NameOf(c);
      if (!size) return Way::Unreadable;
      info_.ImageSize = *size;
      if (!Contains(*size, w_.ids.size)) return Unreadable("画像サイズが取得できない");
      info_.ImageSize = RemoveAll(*size, w_.ids.size_label);
    }
    // The row that starts the source texts.
    ElementRef source;
    if (!uia::uiNextSibling(ctx_, source, c, 2)) return Way::Unreadable;
    c = source;
    auto first_name = NameOf(c);
    auto first_type = TypeOf(c);
    if (!first_name || !first_type) return Way::Unreadable;
    if (*first_name == w_.ids.backed_up || *first_type != uia::kText) {
      info_.ErrorText = "削除判定情報なし";
      return Not("保存元がない (" + *first_name + ")");
    }
    // The source texts.
    while (true) {
      auto type = TypeOf(c);
      if (!type) return Way::Unreadable;
      if (*type != uia::kText) break;
      auto text = NameOf(c);
      if (!text) return Way::Unreadable;
      info_.Source += *text;
      ElementRef next;
      if (!uia::uiNextSibling(ctx_, next, c, 1)) return Way::Unreadable;
      c = next;
      ctx_.pump.DoEvents();
    }
    // The source test.
    if (Contains(info_.Source, w_.ids.own_upload)) {
      if (!s_.Own) return Not("自分のアップロードは処理対象にしていない");
      reason_ = "自分のアップロード";
    } else if (Contains(info_.Source, w_.ids.shared_save)) {
      if (!s_.Other) return Not("他者の共有保存は処理対象にしていない");
      const std::string sharer = Trim(RemoveAll(info_.Source, w_.ids.shared_save));
      if (s_.Owner && !PassesLimit(s_.OwnerNames, sharer, s_.NotOwner))
        return Not(NameLimitReason("共有者", sharer, s_.NotOwner));
      reason_ = "他者の共有保存 (" + sharer + ")";
    } else {
      info_.ErrorText = "削除判定情報なし";
      return Not("保存元が自分のアップロードでも共有保存でもない");
    }
    // The file size.
    ElementRef size_group;
    if (!uia::uiNextSibling(ctx_, size_group, c, 1)) return Way::Unreadable;
    auto size_type = TypeOf(size_group);
    if (!size_type) return Way::Unreadable;
    if (*size_type == uia::kGroup) {
      auto fs = NameOf(size_group);
      if (!fs) return Way::Unreadable;
      info_.FileSize = *fs;
      if (!Contains(*fs, w_.ids.size)) return Unreadable("画像サイズが取得できない");
      info_.FileSize = RemoveAll(*fs, w_.ids.file_size_label);
    }
    return Way::Target;
  }

  bool past_end() const { return past_end_; }
  const std::string& reason() const { return reason_; }

 private:
  bool Find(ElementRef& out, std::string_view name, int32_t type, std::string_view cls,
            int32_t limit_ms) {
    return uia::uiFindElement(ctx_, out, std::string(name), type, "", std::string(cls),
                              TreeScope::Children, w_.run.elm.elmInfoList, limit_ms);
  }

  void KeepFileRow(const ElementRef& row, const std::string& name) {
    w_.run.Judged.file_row = row;
    w_.run.Judged.file_name = name;
  }

  Way Unreadable(std::string_view error) {
    info_.ErrorText = std::string(error);
    reason_ = std::string(error);
    return Way::Unreadable;
  }

  Way Not(std::string why) {
    reason_ = std::move(why);
    return Way::NotTarget;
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
  bool past_end_ = false;
  std::string reason_;
};

}  // namespace

bool JudgeItem(WalkContext& w, bool& IsTarget, std::string& row, bool& PastEnd,
               std::size_t& position) {
  IsTarget = true;
  PastEnd = false;
  w.run.RunItems.emplace_back();
  position = w.run.RunItems.size() - 1;
  ItemInfo& info = w.run.RunItems.back();
  Judge judge(w, info);
  const Way way = judge.Run();
  PastEnd = judge.past_end();
  Verdict verdict;
  verdict.kind = PastEnd                 ? Verdict::Kind::PastEnd
                 : way == Way::Target    ? Verdict::Kind::Target
                 : way == Way::NotTarget ? Verdict::Kind::NotTarget
                                         : Verdict::Kind::Unreadable;
  verdict.reason = judge.reason().empty() ? "情報パネルを読めない" : judge.reason();
  if (w.run.on_verdict) w.run.on_verdict(verdict);
  bool result = true;
  if (way == Way::Target) {
    info.Action = std::string(w.run.TestMode ? kActionTest : kActionReal);
  } else {
    IsTarget = false;
    if (way == Way::Unreadable) {
      const std::string text = "情報リストの要素取得に失敗しました。";
      WritePageStructureAtFailure(w, text);
      w.window.ShowMessage(text, MsgButtons::OK, MsgIcon::Information, std::string("処理エラー"));
      result = false;
    }
  }
  row = BuildRow(info);
  return result;
}

}  // namespace trel
