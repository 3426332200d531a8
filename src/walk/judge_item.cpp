#include "walk/judge_item.h"

#include <optional>

#include "common/text.h"
#include "edge/page_ids.h"
#include "uia/element_actions.h"
#include "uia/element_search.h"
#include "walk/date_text.h"
#include "walk/log_row.h"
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
    // J2: the kind, from the browser window's title.
    auto title = NameOf(w_.run.elm.elmEdgeWindow);
    if (!title) return Way::Unreadable;
    bool excluded = false;
    if (Contains(*title, w_.ids.photo)) {
      info_.Kind = w_.ids.photo;
      excluded = !s_.Picture;
    } else if (Contains(*title, w_.ids.video)) {
      info_.Kind = w_.ids.video;
      excluded = !s_.Movie;
    }
    // J3
    info_.ReadAt = ctx_.clock.LocalNow();
    info_.ReadAtSet = true;
    // J4: the date row.
    ElementRef date_row;
    if (!Find(date_row, "", uia::kButton, w_.ids.date_row_class, 1000)) return Way::Unreadable;
    auto date_name = NameOf(date_row);
    if (!date_name) return Way::Unreadable;
    w_.run.Judged.date_row = date_row;
    w_.run.Judged.date_name = *date_name;
    info_.Timestamp = *date_name;
    if (!Contains(*date_name, w_.ids.date_taken)) return Unreadable("撮影日が取得できない");
    // J5: normalise the date text.
    const std::string t =
        NormaliseDateText(*date_name, YmdFromDate(info_.ReadAt.date).year, w_.ids);
    info_.Timestamp = t;
    // J6: the date test. A date the tool cannot read is never judged.
    auto taken = ReadDate(TextBefore(t, " ", true));
    if (!taken) return Unreadable("撮影日が取得できない");
    if (taken->date > s_.StartDate) return Way::NotTarget;
    if (taken->date < s_.EndDate) {
      past_end_ = true;
      return Way::NotTarget;
    }
    if (excluded) return Way::NotTarget;
    // J7: the storage note, in a single look. Its absence lets the item be deleted, so the look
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
      if (!s_.DelFreeUse) return Way::NotTarget;
    } else {
      info_.FreeStorage = std::string(kFreeStorageNo);
    }
    // J8: the detail rows.
    ElementRef group;
    if (!Find(group, "", uia::kGroup, w_.ids.detail_row_class, 1000)) return Way::Unreadable;
    auto n = NameOf(group);
    if (!n) return Way::Unreadable;
    ElementRef file_row;
    if (Contains(*n, w_.ids.camera)) {
      // J9: the camera row, then up to eight rows to the file row.
      info_.Camera = Trim(RemoveAll(*n, w_.ids.camera_label));
      if (s_.CameraName && !PassesLimit(s_.CameraNames, info_.Camera, s_.NotCameraName))
        return Way::NotTarget;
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
      // J10: no camera row.
      info_.FileName = RemoveAll(*n, w_.ids.file_name_label);
      file_row = group;
      KeepFileRow(group, *n);
      if (s_.CameraName && !s_.NotCameraName) return Way::NotTarget;
    } else {
      info_.FileName = *n;
      return Unreadable("カメラ名またはファイル名が取得できない");
    }
    // J11: the size rows.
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
    // J12: the row that starts the source texts.
    ElementRef source;
    if (!uia::uiNextSibling(ctx_, source, c, 2)) return Way::Unreadable;
    c = source;
    auto first_name = NameOf(c);
    auto first_type = TypeOf(c);
    if (!first_name || !first_type) return Way::Unreadable;
    if (*first_name == w_.ids.backed_up || *first_type != uia::kText) {
      info_.ErrorText = "削除判定情報なし";
      return Way::NotTarget;
    }
    // J13: the source texts.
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
    // J14: the source test.
    if (Contains(info_.Source, w_.ids.own_upload)) {
      if (!s_.Own) return Way::NotTarget;
    } else if (Contains(info_.Source, w_.ids.shared_save)) {
      if (!s_.Other) return Way::NotTarget;
      if (s_.Owner) {
        const std::string sharer = Trim(RemoveAll(info_.Source, w_.ids.shared_save));
        if (!PassesLimit(s_.OwnerNames, sharer, s_.NotOwner)) return Way::NotTarget;
      }
    } else {
      info_.ErrorText = "削除判定情報なし";
      return Way::NotTarget;
    }
    // J15: the file size.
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
    return Way::Unreadable;
  }

  WalkContext& w_;
  uia::UiaContext& ctx_;
  const RunSettings& s_;
  ItemInfo& info_;
  bool past_end_ = false;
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
  bool result = true;
  if (way == Way::Target) {
    info.Action = std::string(w.run.TestMode ? kActionTest : kActionReal);
  } else {
    IsTarget = false;
    if (way == Way::Unreadable) {
      w.window.ShowMessage("情報リストの要素取得に失敗しました。", MsgButtons::OK,
                           MsgIcon::Information, std::string("処理エラー"));
      result = false;
    }
  }
  row = BuildRow(info);
  return result;
}

}  // namespace trel
