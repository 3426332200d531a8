#include "walk/walk_items.h"

#include <set>

#include "common/text.h"
#include "common/window_helper.h"
#include "edge/page_ids.h"
#include "uia/element_actions.h"
#include "uia/element_search.h"
#include "uia/polling.h"
#include "walk/judge_item.h"
#include "walk/log_row.h"
#include "walk/page_structure.h"

namespace trel {

using namespace std::chrono_literals;
namespace {

using uia::ElementRef;
using uia::TreeScope;

bool FindDetails(WalkContext& w, ElementRef& out) {
  return uia::uiFindElement(w.uia, out, {.name = w.ids.details_heading, .control_type = uia::kText},
                            TreeScope::Subtree, w.run.elm.elmViewer, 1s);
}

bool DeletionFailed(WalkContext& w, const std::string& text) {
  WritePageStructureAtFailure(w, text);
  BringFormToFront(w.window, w.uia.pump);
  w.window.ShowMessage(text, MsgButtons::OK, MsgIcon::Information, std::string("削除エラー"));
  return false;
}

// Writes a row of the log. While the log is on and the row cannot be written (a spreadsheet that
// holds the file open, a full disk), asks the person to free the file and try again; false when
// they cancel, which ends the walk: nothing more goes to the trash without its record.
bool WriteRowOrAsk(WalkContext& w, const std::string& line) {
  while (!w.log.WriteLogLine(line)) {
    BringFormToFront(w.window, w.uia.pump);
    if (w.window.ShowMessage("処理ログに書き込めません。\r\n" + w.run.LogFilePath +
                                 "\r\nファイルを開いているアプリケーションを閉じてから［再試行］を"
                                 "押してください。［キャンセル］で処理を中止します。",
                             MsgButtons::RetryCancel, MsgIcon::Exclamation,
                             std::string("処理ログ")) != MsgAnswer::Retry)
      return false;
  }
  return true;
}

enum class Located { Found, Failed, LogCancelled };

// The runtime id of the info list located last; empty when it gives none.
uia::RuntimeId InfoListId(WalkContext& w) {
  const auto& list = w.run.elm.elmInfoList;
  if (!list) return {};
  auto id = list->GetRuntimeId();
  return id.ok() ? id.value : uia::RuntimeId{};
}

bool NameIs(const ElementRef& element, const std::string& name) {
  if (!element) return false;
  auto read = element->CurrentName();
  return read.ok() && read.value == name;
}

// How many "詳細" headings the viewer shows, read once and at once (-1: it does not answer);
// `only` is the heading when there is exactly one.
int32_t DetailsHeadings(WalkContext& w, ElementRef& only) {
  only.reset();
  const auto& viewer = w.run.elm.elmViewer;
  if (!viewer) return -1;
  auto condition =
      uia::uiBuildCondition(w.uia, {.name = w.ids.details_heading, .control_type = uia::kText});
  if (!condition) return -1;
  auto headings = viewer->FindAll(TreeScope::Subtree, condition);
  if (!headings.ok() || !headings.value) return -1;
  auto count = headings.value->Length();
  if (!count.ok()) return -1;
  if (count.value == 1) {
    auto heading = headings.value->GetElement(0);
    if (!heading.ok() || !heading.value) return -1;
    only = heading.value;
  }
  return count.value;
}

// True when the page, read now, still shows the panel that was judged: the judged info list
// answers, it is the one info list of the viewer (the element after the one "詳細" heading
// there), and its date row and file row read as they were judged. Every read is made once, with
// no pause, so that the page has no time to change before the press that follows.
bool StillShowsJudged(WalkContext& w) {
  auto& ctx = w.uia;
  const auto& elm = w.run.elm;
  const JudgedPanel& judged = w.run.Judged;
  if (judged.list_id.empty() || !judged.date_row || !judged.file_row) return false;
  if (!elm.elmInfoList || !elm.elmInfoList->CurrentName().ok()) return false;
  if (!ctx.ControlWalker) return false;
  ElementRef heading;
  if (DetailsHeadings(w, heading) != 1) return false;
  auto shown = ctx.ControlWalker->GetNextSiblingElement(heading);
  if (!shown.ok() || !shown.value) return false;
  auto shown_id = shown.value->GetRuntimeId();
  if (!shown_id.ok() || !uia::SameRuntimeId(shown_id.value, judged.list_id)) return false;
  return NameIs(judged.date_row, judged.date_name) && NameIs(judged.file_row, judged.file_name);
}

// Moves the item shown to the trash and confirms the page's dialog, if the page still shows the
// item that was judged.
bool DeleteItem(WalkContext& w) {
  auto& ctx = w.uia;
  auto& elm = w.run.elm;
  if (!uia::uiPollAlive(ctx, elm.elmTrashButton, 5s, 25ms))
    return DeletionFailed(w, "「ゴミ箱に移動」のボタンが5秒以内にEnableになりませんでした。");
  // The page is checked between the wait for the button and the call that presses it.
  switch (uia::uiPressChecked(ctx, elm.elmTrashButton, [&w] { return StillShowsJudged(w); })) {
    case uia::PressOutcome::NotPressable:
      return DeletionFailed(w, "「ゴミ箱に移動」のボタン押下に失敗しました。");
    case uia::PressOutcome::Withheld:
      return DeletionFailed(w,
                            "表示中の項目が判定した項目と異なるため、ゴミ箱に移動しませんでした。");
    case uia::PressOutcome::Pressed:
      break;
  }
  ElementRef dialog;
  ElementRef confirm;
  if (!uia::uiFindElement(ctx, dialog,
                          {.control_type = uia::kWindow, .class_name = w.ids.trash_dialog_class},
                          TreeScope::Subtree, elm.elmDocument, 5s) ||
      !uia::uiFindElement(ctx, confirm,
                          {.name = w.ids.trash_button_name, .control_type = uia::kButton},
                          TreeScope::Children, dialog, 1s) ||
      !uia::uiPress(ctx, confirm))
    return DeletionFailed(w, "確認ダイアログ「ゴミ箱に移動」のボタン押下に失敗しました。");
  return true;
}

// The next button would act now (the item shown has one after it).
bool NextButtonActs(WalkContext& w) {
  uia::InvokePatternRef pattern;
  return uia::uiWaitPattern(w.uia, w.run.elm.elmNextButton,
                            uia::kIsInvokePatternAvailablePropertyId, uia::kInvokePatternId,
                            pattern) &&
         pattern;
}

// The name of the date row of the info list located last, in one look; empty when it gives none.
std::string DateRowName(WalkContext& w) {
  const auto& list = w.run.elm.elmInfoList;
  auto condition = uia::uiBuildCondition(
      w.uia, {.control_type = uia::kButton, .class_name = w.ids.date_row_class});
  if (!list || !condition) return {};
  auto row = list->FindFirst(TreeScope::Children, condition);
  if (!row.ok() || !row.value) return {};
  auto name = row.value->CurrentName();
  return name.ok() ? name.value : std::string();
}

// Finds the element after the info panel's "詳細" heading, stepping back and forth once when it
// is missing; `stepped` tells whether it did.
Located Locate(WalkContext& w, bool& stepped) {
  auto& ctx = w.uia;
  auto& elm = w.run.elm;
  stepped = false;
  auto fail = [&w] {
    const std::string text = "情報リストの基準要素の取得に失敗しました。";
    WritePageStructureAtFailure(w, text);
    w.window.ShowMessage(text, MsgButtons::OK, MsgIcon::Information, std::string("処理エラー"));
    return Located::Failed;
  };
  ElementRef details;
  if (!FindDetails(w, details)) {
    if (!WriteRowOrAsk(w, RetryLine())) return Located::LogCancelled;
    if (!uia::uiFindElement(ctx, elm.elmPrevButton,
                            {.name = w.ids.prev_button_name, .control_type = uia::kButton},
                            TreeScope::Subtree, elm.elmViewer, 1s))
      return fail();
    if (!uia::uiPress(ctx, elm.elmPrevButton)) return fail();
    stepped = true;
    ctx.clock.Sleep(200ms);
    if (!uia::uiPress(ctx, elm.elmNextButton)) return fail();
    ctx.clock.Sleep(200ms);
    if (!FindDetails(w, details)) return fail();
  }
  if (!uia::uiNextSibling(ctx, elm.elmInfoList, details, 1)) return fail();
  return Located::Found;
}

enum class Moved { Next, LibraryEnd, TimedOut, InfoListLost, LogCancelled };

// Waits, from `t0`, for the viewer to leave the item judged last, and locates the next item's
// info list. A failed read of the old list is not proof: the viewer has moved on only once the
// info list found is another element than the one judged, and the viewer shows no other panel
// beside it, and it is not the panel of an item that a step back and forth showed again (by its
// date row among `lingering`, which grows by `last_kept_date` at such a step). `stepped` is set
// when the walk steps back and forth on the way.
Moved WaitForNextItem(WalkContext& w, bool after_deletion, WaitTime t0,
                      const std::string& last_kept_date, std::set<std::string>& lingering,
                      bool& stepped) {
  auto& ctx = w.uia;
  auto& elm = w.run.elm;
  // The list the walk waits to see go; none when the next look should locate again at once.
  ElementRef waiting_on = elm.elmInfoList;
  while (true) {
    if (!uia::TimeRemains(ctx.clock, t0, ctx.DefaultWait, uia::Within::NotOver))
      return Moved::TimedOut;
    uia::PauseAndPump(ctx, 25ms);
    if (waiting_on && uia::uiPollAlive(ctx, waiting_on, 0ms, 25ms)) continue;
    uia::PauseAndPump(ctx);
    // After the last remaining item went to the trash the page leaves the viewer.
    if (after_deletion && !uia::uiWaitAlive(ctx, elm.elmViewer, 1s)) return Moved::LibraryEnd;
    bool stepped_now = false;
    switch (Locate(w, stepped_now)) {
      case Located::Found:
        break;
      case Located::Failed:
        return Moved::InfoListLost;
      case Located::LogCancelled:
        return Moved::LogCancelled;
    }
    if (stepped_now) {
      // The step back showed again the item kept last (the one before the item the viewer
      // showed).
      stepped = true;
      if (!last_kept_date.empty()) lingering.insert(last_kept_date);
    }
    // An old panel still beside the new one: the page has not settled on one item yet. The
    // search finds the old panel first; the walk waits for it to go.
    ElementRef heading;
    const int32_t headings = DetailsHeadings(w, heading);
    waiting_on = headings > 1 ? elm.elmInfoList : nullptr;
    if (headings != 1) continue;
    const uia::RuntimeId id = InfoListId(w);
    if (id.empty()) continue;  // not known to be another list: look again
    waiting_on = elm.elmInfoList;
    // With no id of the judged list, only the check before a deletion can tell them apart.
    if (!w.run.Judged.list_id.empty() && uia::SameRuntimeId(id, w.run.Judged.list_id)) continue;
    if (!after_deletion && lingering.empty()) return Moved::Next;
    const std::string date = DateRowName(w);
    // After the last item went to the trash the viewer shows again the item kept before it, with
    // no item after it: the library has been walked to its end. (An item that merely reads the
    // same has an item after it, and is judged as any other.)
    if (after_deletion && !last_kept_date.empty() && date == last_kept_date && !NextButtonActs(w))
      return Moved::LibraryEnd;
    if (lingering.count(date) != 0) continue;  // a panel left over: wait for it to go
    return Moved::Next;
  }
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
  bool stepped = false;
  return LocateInfoList(w, stepped);
}

bool LocateInfoList(WalkContext& w, bool& stepped) {
  return Locate(w, stepped) == Located::Found;
}

bool WalkItems(WalkContext& w) {
  auto& ctx = w.uia;
  auto& run = w.run;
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

  if (!w.log.BeginLog()) {
    // The log is the only record of what is deleted: the user decides whether to go on without.
    BringFormToFront(w.window, ctx.pump);
    if (w.window.ShowMessage(
            "処理ログを書き込めません。\r\n" + run.LogFilePath + "\r\nログなしで続行しますか？",
            MsgButtons::YesNo, MsgIcon::Exclamation, std::string("処理ログ"),
            MsgDefault::Second) != MsgAnswer::Yes) {
      result = false;
      return finish();
    }
    w.log.GoOnWithoutLog();
  }
  run.RunItems.clear();
  run.RunItems.emplace_back();
  run.Judged = {};
  int64_t n = 0;
  bool located = false;         // the next item's info list was located while waiting
  bool stepped = false;         // ... after a step back and forth
  bool after_deletion = false;  // the item judged last went to the trash
  std::string last_kept_date;   // the date row of the last judged item still in the library
  // The date rows of the items that a step back and forth showed again, or stepped away from:
  // their old panels may linger in the page.
  std::set<std::string> lingering;

  while (true) {
    ctx.pump.DoEvents();
    ++n;
    if (!located) {
      bool stepped_here = false;
      switch (Locate(w, stepped_here)) {
        case Located::Found:
          break;
        case Located::Failed:
          return error_stop();
        case Located::LogCancelled:
          result = false;
          return finish();
      }
    }
    located = false;
    if (run.StopRequested) return finish();
    run.Judged = {};
    run.Judged.list_id = InfoListId(w);
    const Judgement judged = JudgeItem(w);
    if (run.StopRequested) return finish();
    if (judged.past_end()) {
      BringFormToFront(w.window, ctx.pump);
      w.window.ShowMessage("指定の終了日までの処理を完了しました。\r\n処理を終了します。",
                           MsgButtons::OK, MsgIcon::Information, std::string("処理終了"));
      return finish();
    }
    after_deletion = false;
    ++run.ProcessedCount;
    if (judged.target()) {
      if (!run.TestMode) {
        if (!DeleteItem(w)) return error_stop();
        after_deletion = true;
      }
      ++run.TargetCount;
    }
    if (!after_deletion) last_kept_date = run.Judged.date_name;
    // After a step back and forth, the item the walk stepped away from was shown again.
    if (stepped && !run.Judged.date_name.empty()) lingering.insert(run.Judged.date_name);
    w.window.SetText(Ctl::txtMsg, ItemStatus(n, run.TargetCount, run.RunItems[judged.position]));
    if (!WriteRowOrAsk(w, NumberedRow(n, judged.row))) {
      result = false;
      return finish();
    }
    if (!judged.read()) return error_stop();
    if (run.StopRequested) return finish();
    if (!after_deletion) {
      if (!uia::uiPress(ctx, run.elm.elmNextButton)) return finish();
    }
    stepped = false;
    switch (WaitForNextItem(w, after_deletion, ctx.clock.WaitClock(), last_kept_date, lingering,
                            stepped)) {
      case Moved::Next:
        located = true;
        break;
      case Moved::LibraryEnd:
        return finish();
      case Moved::TimedOut:
        WritePageStructureAtFailure(w, "次の項目が表示されない");
        return error_stop();
      case Moved::InfoListLost:
        return error_stop();
      case Moved::LogCancelled:
        result = false;
        return finish();
    }
  }
}

}  // namespace trel
