#include "window/form_layout.h"

namespace trel {
namespace {

constexpr Ctl W = Ctl::None;
using K = CtlKind;

constexpr std::array<ControlLayout, kControlCount> kControls{{
    {Ctl::fram1, "fram1", K::Frame, W, "", 60, -30, 2175, 1245, false, true, "", false, 0},
    {Ctl::chkDate, "chkDate", K::CheckBox, Ctl::fram1, "処理期間を指定", 120, 180, 1725, 225, false,
     true, "対象の期間を指定します", false, 0},
    {Ctl::Label2_0, "Label2(0)", K::Label, Ctl::fram1, "開始日", 210, 510, 585, 195, false, true,
     "", false, 0},
    {Ctl::txtStartDate, "txtStartDate", K::TextBox, Ctl::fram1, "", 840, 450, 1215, 315, false,
     true, "", false, 0},
    {Ctl::txtEndDate, "txtEndDate", K::TextBox, Ctl::fram1, "", 840, 840, 1215, 315, false, true,
     "", false, 0},
    {Ctl::Label2_1, "Label2(1)", K::Label, Ctl::fram1, "終了日", 210, 900, 585, 195, false, true,
     "", false, 0},
    {Ctl::fram3, "fram3", K::Frame, W, "", 4590, -30, 2265, 1605, false, true, "", false, 0},
    {Ctl::chkCameraName, "chkCameraName", K::CheckBox, Ctl::fram3, "カメラ名を限定", 90, 150, 1485,
     225, false, true, "対象のカメラ名を正確に列挙します", false, 0},
    {Ctl::txtCameraName, "txtCameraName", K::TextBox, Ctl::fram3, "", 90, 390, 2085, 1125, false,
     true, "", true, 0},
    {Ctl::chkNotCameraName, "chkNotCameraName", K::CheckBox, Ctl::fram3, "", 1830, 150, 195, 195,
     false, true, "Not", false, 0},
    {Ctl::Label2_2, "Label2(2)", K::Label, Ctl::fram3, "≠", 1620, 150, 255, 195, false, true, "",
     false, 0},
    {Ctl::fram2, "fram2", K::Frame, W, "", 2280, -30, 2265, 1605, false, true, "", false, 0},
    {Ctl::chkNotOwner, "chkNotOwner", K::CheckBox, Ctl::fram2, "", 1830, 150, 195, 195, false, true,
     "Not", false, 0},
    {Ctl::txtOwner, "txtOwner", K::TextBox, Ctl::fram2, "", 90, 390, 2085, 855, false, true, "",
     true, 0},
    {Ctl::chkOwner, "chkOwner", K::CheckBox, Ctl::fram2, "共有者を限定", 90, 150, 1485, 225, false,
     true, "対象の共有者名を正確に列挙します", false, 0},
    {Ctl::Label2_3, "Label2(3)", K::Label, Ctl::fram2, "≠", 1620, 150, 255, 195, false, true, "",
     false, 0},
    {Ctl::chkOwn, "chkOwn", K::CheckBox, W, "自分がアップロードしたファイルを対象", 2370, 1620,
     3405, 285, false, true, "＊＊からアップロード　を対象とします", false, 0},
    {Ctl::chkMovie, "chkMovie", K::CheckBox, W, "動画を対象", 420, 1260, 1395, 285, true, true,
     "Edgeのタブ表示で識別します。", false, 0},
    {Ctl::chkPicture, "chkPicture", K::CheckBox, W, "写真を対象", 420, 1620, 1395, 285, true, true,
     "Edgeのタブ表示で識別します。", false, 0},
    {Ctl::cmdEnd, "cmdEnd", K::Button, W, "終了（&E）", 3810, 2370, 1305, 375, false, false,
     "処理をし中断し終了します。　処理状況によりボタンが効かないことがあります。", false, 'E'},
    {Ctl::cmdStart, "cmdStart", K::Button, W, "開始（&S）", 2280, 2370, 1305, 375, false, true,
     "指定条件のフォトをサーバから削除しします", false, 'S'},
    {Ctl::cmdTest, "cmdTest", K::Button, W, "テスト（&T ）", 5340, 2370, 1305, 375, false, true,
     "削除は行わずログを取りながら処理を流します", false, 'T'},
    {Ctl::chkLog, "chkLog", K::CheckBox, W, "ログをとる", 420, 2370, 1215, 255, true, true,
     "テストの場合は必ずチェックが入ります。", false, 0},
    {Ctl::txtMsg, "txtMsg", K::TextBox, W, "", 0, 2850, 6885, 285, false, true, "", false, 0},
    {Ctl::chkOther, "chkOther", K::CheckBox, Ctl::fram2, "他者のファイルを対象", 90, 1290, 2055,
     285, true, true, "＊＊さんが共有フォルダに保存しました　を対象とします", false, 0},
    {Ctl::chkDelFreeUse, "chkDelFreeUse", K::CheckBox, W,
     "2021年6月1日以前の容量カウント外も対象にする", 420, 1980, 5925, 285, false, true,
     "Edgeのタブ表示で識別します。", false, 0},
}};

}  // namespace

const std::array<ControlLayout, kControlCount>& FormControls() {
  return kControls;
}

const ControlLayout& LayoutOf(Ctl id) {
  return kControls[static_cast<std::size_t>(id)];
}

std::optional<Ctl> ControlByName(std::string_view name) {
  for (const ControlLayout& layout : kControls) {
    if (layout.name == name) return layout.id;
  }
  return std::nullopt;
}

}  // namespace trel
