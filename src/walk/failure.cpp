#include "walk/failure.h"

#include <cstddef>
#include <iterator>
#include <string_view>

#include "walk/page_structure.h"
#include "window/window_helper.h"

namespace trel {
namespace {

using enum MsgIcon;
using enum MsgButtons;

// A row of the table: the text's "{}" is where the detail goes.
struct FailureRow {
  Failed what;
  std::string_view title;
  MsgIcon icon;
  MsgButtons buttons;
  MsgDefault default_button;
  bool to_front;
  bool page_structure;
  std::string_view text;
  std::string_view structure_reason;  // empty: the text
};

constexpr std::string_view kErrorStop = "エラーのため処理を中止しました";
constexpr std::string_view kPressWithheld =
    "表示中の項目が判定した項目と異なるため、ゴミ箱に移動しませんでした。";
constexpr std::string_view kConfirmNotPressed =
    "確認ダイアログ「ゴミ箱に移動」のボタン押下に失敗しました。";

// Every message box of the start-up checks and the walk, in the order a run can meet them.
constexpr FailureRow kFailureTable[] = {
    {Failed::NotPhotosPage, "フォト　ページエラー", Information, OK, MsgDefault::First, true, true,
     "EdgeのアクティブページがGoogleフォトではありません。", ""},
    {Failed::EdgeMinimized, "フォト　ページエラー", Information, OK, MsgDefault::First, true, false,
     "Edgeのウィンドウが最小化されています。\r\n"
     "Edgeを元のサイズに戻し、写真または動画を表示してから、もう一度押してください。",
     ""},
    {Failed::NoDocument, "処理エラー", Information, OK, MsgDefault::First, false, true,
     "EdgeのDocument要素の取得に失敗しました。", ""},
    {Failed::NotAnItem, "選択エラー", Information, OK, MsgDefault::First, true, false,
     "開始動画、または開始写真が正しく選択されていません。\r\n現在の選択：{}", ""},
    {Failed::NoViewerParts, "処理エラー", Information, OK, MsgDefault::First, false, true,
     "写真・動画ページの要素が取得できませんでした。", ""},
    {Failed::InfoNotOpened, "処理エラー", Information, OK, MsgDefault::First, false, true,
     "情報を開くボタンの押下に失敗しました。", ""},
    {Failed::NoNextButton, "処理エラー", Information, OK, MsgDefault::First, false, true,
     "「次の写真を表示」のボタンが取得できませんでした。", ""},
    {Failed::NoTrashButton, "処理エラー", Information, OK, MsgDefault::First, false, true,
     "「ゴミ箱に移動」のボタンが取得できませんでした。", ""},
    {Failed::LogNotBegun, "処理ログ", Exclamation, YesNo, MsgDefault::Second, true, false,
     "処理ログを書き込めません。\r\n{}\r\nログなしで続行しますか？", ""},
    {Failed::InfoListNotFound, "処理エラー", Information, OK, MsgDefault::First, false, true,
     "情報リストの基準要素の取得に失敗しました。", ""},
    {Failed::InfoListUnread, "処理エラー", Information, OK, MsgDefault::First, false, true,
     "情報リストの要素取得に失敗しました。", ""},
    {Failed::PastEnd, "処理終了", Information, OK, MsgDefault::First, true, false,
     "指定の終了日までの処理を完了しました。\r\n処理を終了します。", ""},
    {Failed::TrashNotEnabled, "削除エラー", Information, OK, MsgDefault::First, true, true,
     "「ゴミ箱に移動」のボタンが5秒以内にEnableになりませんでした。", ""},
    {Failed::TrashNotPressed, "削除エラー", Information, OK, MsgDefault::First, true, true,
     "「ゴミ箱に移動」のボタン押下に失敗しました。", ""},
    {Failed::PressWithheld, "削除エラー", Information, OK, MsgDefault::First, true, true,
     kPressWithheld, ""},
    {Failed::ConfirmNotPressed, "削除エラー", Information, OK, MsgDefault::First, true, true,
     kConfirmNotPressed, ""},
    {Failed::DeletionNotSeen, "削除エラー", Exclamation, OK, MsgDefault::First, true, true,
     "ゴミ箱に移動したことを確認できませんでした：{}\r\n"
     "ゴミ箱に移動している場合も、移動していない場合もあります。"
     "Googleフォトのゴミ箱を開いて確かめてください。"
     "この項目の行は処理ログに書き込んでいません。",
     ""},
    {Failed::LogRowNotWritten, "処理ログ", Exclamation, RetryCancel, MsgDefault::First, true, false,
     "処理ログに書き込めません。\r\n{}"
     "\r\nファイルを開いているアプリケーションを閉じてから［再試行］を"
     "押してください。［キャンセル］で処理を中止します。",
     ""},
    {Failed::NextItemNotShown, "処理エラー", Exclamation, OK, MsgDefault::First, true, true,
     kErrorStop, "次の項目が表示されない"},
    // Told before the stop when the viewer did not move on while Edge was minimised.
    {Failed::EdgeMinimizedInWalk, "処理エラー", Information, OK, MsgDefault::First, true, true,
     "Edgeのウィンドウが最小化されたため、写真が次に進みませんでした。\r\n"
     "Edgeを表示したまま（最小化せず、ほかのウィンドウで覆わず、画面をロックせずに）"
     "処理してください。",
     "次の項目が表示されない"},
    {Failed::ErrorStop, "処理エラー", Exclamation, OK, MsgDefault::First, true, false, kErrorStop,
     ""},
};

// Each failure has one row, and nothing else has one: a failure added to the enum without its row
// does not build.
constexpr bool EveryFailureHasOneRow() {
  for (std::size_t i = 0; i < kFailureCount; ++i) {
    int rows = 0;
    for (const FailureRow& row : kFailureTable) rows += row.what == static_cast<Failed>(i);
    if (rows != 1) return false;
  }
  return std::size(kFailureTable) == kFailureCount;
}
static_assert(EveryFailureHasOneRow(), "every failure needs its one row in the table");

}  // namespace

Failure FailureOf(Failed what, const std::string& detail) {
  for (const FailureRow& row : kFailureTable) {
    if (row.what != what) continue;
    std::string text(row.text);
    if (const std::size_t at = text.find("{}"); at != std::string::npos)
      text.replace(at, 2, detail);
    const std::string_view reason = row.structure_reason.empty() ? row.text : row.structure_reason;
    return Failure{what,
                   text,
                   std::string(row.title),
                   row.icon,
                   row.buttons,
                   row.default_button,
                   row.to_front,
                   row.page_structure,
                   row.page_structure ? std::string(reason) : std::string()};
  }
  return Failure{what, std::string(kErrorStop), "処理エラー", Exclamation,
                 OK,   MsgDefault::First,       true,         false,
                 {}};
}

MsgAnswer ShowFailure(WalkContext& w, const Failure& failure) {
  if (failure.page_structure) WritePageStructureAtFailure(w, failure.structure_reason);
  if (failure.to_front) BringFormToFront(w.window, w.uia.pump);
  return w.window.ShowMessage(failure.text, failure.buttons, failure.icon, failure.title,
                              failure.default_button);
}

}  // namespace trel
