#include "walk/walk_items.h"

#include "common/text.h"
#include "common/window_helper.h"
#include "uia/element_actions.h"
#include "uia/element_search.h"
#include "walk/judge_item.h"
#include "walk/page_ids.h"

namespace trel {
namespace {

using uia::ElementRef;
using uia::TreeScope;

bool PressGiven(uia::UiaContext& ctx, ElementRef& element) {
  return uia::uiPress(ctx, element, "", 0, "", "", uia::ScopeGivenElement, nullptr);
}

bool FindDetails(WalkContext& w, ElementRef& out) {
  return uia::uiFindElement(w.uia, out, std::string(page::kDetailsHeading), uia::kText, "", "",
                            TreeScope::Subtree, w.run.elm.elmViewer, 1000);
}

bool DeletionFailed(WalkContext& w, const std::string& text) {
  BringFormToFront(w.window, w.uia.pump);
  w.window.ShowMessage(text, MsgButtons::OK, MsgIcon::Information, std::string("削除エラー"));
  return false;
}

// Moves the item shown to the trash and confirms the page's dialog.
bool DeleteItem(WalkContext& w) {
  auto& ctx = w.uia;
  auto& elm = w.run.elm;
  if (!uia::uiPollAlive(ctx, elm.elmTrashButton, 5000, 25))
    return DeletionFailed(w, "「ゴミ箱に移動」のボタンが5秒以内にEnableになりませんでした。");
  if (!PressGiven(ctx, elm.elmTrashButton))
    return DeletionFailed(w, "「ゴミ箱に移動」のボタン押下に失敗しました。");
  ElementRef dialog;
  ElementRef confirm;
  if (!uia::uiFindElement(ctx, dialog, "", uia::kWindow, "", std::string(page::kTrashDialogClass),
                          TreeScope::Subtree, elm.elmDocument, 5000) ||
      !uia::uiFindElement(ctx, confirm, std::string(page::kTrashButtonName), uia::kButton, "", "",
                          TreeScope::Children, dialog, 1000) ||
      !PressGiven(ctx, confirm))
    return DeletionFailed(w, "確認ダイアログ「ゴミ箱に移動」のボタン押下に失敗しました。");
  return true;
}

std::string ItemStatus(int64_t n, int64_t targets, const ItemInfo& info) {
  return "No." + PadNumber(n, 4) + "  削除対象：" + PadNumber(targets, 4) + "件  " +
         info.Timestamp + "  " + info.FileName;
}

std::string EndStatus(const RunState& run) {
  return "処理件数：" + PadNumber(run.ProcessedCount, 4) + "件　　削除対象：" +
         PadNumber(run.TargetCount, 4) + "件";
}

}  // namespace

bool LocateInfoList(WalkContext& w) {
  auto& ctx = w.uia;
  auto& elm = w.run.elm;
  auto fail = [&w] {
    w.window.ShowMessage("情報リストの基準要素の取得に失敗しました。", MsgButtons::OK,
                         MsgIcon::Information, std::string("処理エラー"));
    return false;
  };
  ElementRef details;
  if (!FindDetails(w, details)) {
    if (!w.log.WriteLogLine(std::string(kRetryLine))) return fail();
    if (!uia::uiFindElement(ctx, elm.elmPrevButton, std::string(page::kPrevButtonName),
                            uia::kButton, "", "", TreeScope::Subtree, elm.elmViewer, 1000))
      return fail();
    if (!PressGiven(ctx, elm.elmPrevButton)) return fail();
    ctx.clock.Sleep(200);
    if (!PressGiven(ctx, elm.elmNextButton)) return fail();
    ctx.clock.Sleep(200);
    if (!FindDetails(w, details)) return fail();
  }
  if (!uia::uiNextSibling(ctx, elm.elmInfoList, details, 1)) return fail();
  return true;
}

bool WalkItems(WalkContext& w) {
  auto& ctx = w.uia;
  auto& run = w.run;
  w.log.BeginLog();
  run.RunItems.clear();
  run.RunItems.emplace_back();
  int64_t n = 0;
  bool result = true;

  auto finish = [&] {
    w.window.SetText(Ctl::txtMsg, EndStatus(run));
    return result;
  };
  auto error_stop = [&] {
    BringFormToFront(w.window, ctx.pump);
    w.window.ShowMessage("エラーのため処理を中止しました", MsgButtons::OK, MsgIcon::Exclamation,
                         std::string("処理エラー"));
    result = false;
    return finish();
  };

  while (true) {
    ctx.pump.DoEvents();
    bool past_end = false;
    ++n;
    if (!LocateInfoList(w)) return error_stop();
    if (run.StopRequested) return finish();
    bool is_target = false;
    std::string row;
    std::size_t position = 0;
    const bool judged = JudgeItem(w, is_target, row, past_end, position);
    if (run.StopRequested) return finish();
    if (past_end) {
      BringFormToFront(w.window, ctx.pump);
      w.window.ShowMessage("指定の終了日までの処理を完了しました。\r\n処理を終了します。",
                           MsgButtons::OK, MsgIcon::Information, std::string("処理終了"));
      return finish();
    }
    ++run.ProcessedCount;
    if (is_target) {
      if (!run.TestMode && !DeleteItem(w)) return error_stop();
      ++run.TargetCount;
    }
    w.window.SetText(Ctl::txtMsg, ItemStatus(n, run.TargetCount, run.RunItems[position]));
    (void)w.log.WriteLogLine(std::to_string(n) + "," + row);
    if (!judged) return error_stop();
    if (run.StopRequested) return finish();
    if (!is_target || run.TestMode) {
      if (!PressGiven(ctx, run.elm.elmNextButton)) return finish();
    }
    const int64_t t0 = ctx.clock.WaitClock();
    while (true) {
      if (ElapsedMs(ctx.clock, t0) > ctx.DefaultWaitSec * 1000.0) return error_stop();
      ctx.clock.Sleep(25);
      ctx.pump.DoEvents();
      if (!uia::uiPollAlive(ctx, run.elm.elmInfoList, 0, 25)) break;
    }
    ctx.clock.Sleep(10);
    ctx.pump.DoEvents();
  }
}

}  // namespace trel
