#include "app/form1.h"

#include <optional>

#include "app/awake_while_running.h"
#include "app/name_list.h"
#include "common/text.h"
#include "uia/element_search.h"
#include "walk/page_structure.h"
#include "walk/page_trace.h"
#include "walk/page_transition_recorder.h"
#include "walk/viewer_checks.h"
#include "walk/walk_items.h"
#include "window/window_helper.h"

namespace trel {
namespace {

const std::string kTitleSettingsCheck = "設定チェック";
constexpr std::string_view kStartStatus = "条件を設定し処理ボタンを押下してください。";

std::optional<Date> BoxDate(MainWindow& window, Ctl box) {
  auto value = ReadDate(window.Text(box));
  if (!value) return std::nullopt;
  return value->date;
}

}  // namespace

Form1::Form1(WalkContext& walk) : w_(walk), window_(walk.window), run_(walk.run) {
  window_.SetEvents(this);
  run_.Settings.Log = [this] { return window_.Checked(Ctl::chkLog); };
}

Form1::~Form1() {
  window_.SetEvents(nullptr);
}

bool Form1::Form_Load() {
  if (window_.AnotherInstanceRunning()) return false;
  if (!InitAutomation()) return false;
  window_.SetText(Ctl::txtMsg, std::string(kStartStatus));
  SetSettingsEnabled(true);
  window_.SetFocus(Ctl::chkDate);
  return true;
}

bool Form1::InitAutomation() {
  if (uia::uiInit(w_.uia)) return true;
  window_.ShowMessage(
      "UI Automation を利用できないため、処理を行えません。\r\nツールを終了します。",
      MsgButtons::OK, MsgIcon::Exclamation, std::nullopt);
  return false;
}

void Form1::WritePageStructureOnRequest() {
  if (!InitAutomation()) return;
  const std::string path = WritePageStructure(w_, "/dump");
  if (path.empty()) {
    window_.ShowMessage("ページ構造をドキュメントフォルダーに書き出せませんでした。",
                        MsgButtons::OK, MsgIcon::Exclamation, std::string("ページ構造"));
  } else {
    window_.ShowMessage("ページ構造を書き出しました。\r\n" + path, MsgButtons::OK,
                        MsgIcon::Information, std::string("ページ構造"));
  }
}

void Form1::RecordPageTransitionsOnRequest(int presses) {
  if (!InitAutomation()) return;
  const AwakeWhileRunning awake(window_);
  // The start-up checks of a run: a failure is told as a run tells it, and nothing is recorded.
  std::optional<Failure> failure = CheckActivePhotosPage(w_);
  if (!failure) failure = PrepareViewer(w_);
  if (failure) {
    ShowFailure(w_, *failure);
    return;
  }
  const PageTrace trace = RecordPageTransitions(w_, presses);
  const std::string path =
      w_.log.WriteFileBesideLogs(kPageTracePrefix, ".json", PageTraceJson(trace));
  const std::string title = "ページ遷移の記録";
  BringFormToFront(window_, w_.uia.pump);
  if (path.empty()) {
    window_.ShowMessage("ページ遷移の記録をドキュメントフォルダーに書き出せませんでした。",
                        MsgButtons::OK, MsgIcon::Exclamation, title);
    return;
  }
  window_.ShowMessage(
      "「次の写真を表示」を" + std::to_string(trace.presses.size()) +
          "回押して、ページの移り変わり"
          "を記録しました（判定も削除もしていません）。\r\n" +
          path +
          "\r\n記録にあるのは、各項目の撮影日の行と項目キー（アドレスの写真を示す部分）、"
          "時間、ボタンの状態、Edgeのウィンドウのタイトルです。"
          "\r\nファイル名や共有した人の名前は含まれません。内容を確かめてから送ってください。",
      MsgButtons::OK, MsgIcon::Information, title);
}

void Form1::ShowStartOptionError(const std::string& argument) {
  window_.ShowMessage("起動オプション「" + argument +
                          "」は使えません。\r\n/trace の後に回数を書くときは、1 から 200 までの"
                          "数にしてください（例: /trace 20）。",
                      MsgButtons::OK, MsgIcon::Exclamation, std::string("起動オプションエラー"));
}

void Form1::ShowPageIdsFile(std::string_view file_name, int count) {
  window_.SetText(Ctl::txtMsg, "ページ識別子: " + std::string(file_name) + " (" +
                                   std::to_string(count) + "件)　" + std::string(kStartStatus));
}

void Form1::ShowPageIdsFileError(const std::string& detail) {
  window_.ShowMessage("ページ識別子ファイルを読み込めませんでした。\r\n" + detail +
                          "\r\nファイルを直すか取り除いてから、もう一度起動してください。",
                      MsgButtons::OK, MsgIcon::Exclamation, std::string("ページ識別子エラー"));
}

void Form1::SetSettingsEnabled(bool enabled) {
  for (Ctl c : {Ctl::fram1, Ctl::fram2, Ctl::fram3, Ctl::chkMovie, Ctl::chkPicture, Ctl::chkOther,
                Ctl::chkOwn, Ctl::chkDelFreeUse, Ctl::cmdStart, Ctl::cmdTest})
    window_.SetEnabled(c, enabled);
  window_.SetEnabled(Ctl::cmdEnd, !enabled);
}

void Form1::chkDelFreeUse_Click() {
  if (!window_.Checked(Ctl::chkDelFreeUse)) return;
  const MsgAnswer answer = window_.ShowMessage(
      "2021年6月1日以前の容量カウント外も処理対象となります。\r\nよろしいですか？",
      MsgButtons::YesNo, MsgIcon::None, std::string("設定確認"));
  if (answer == MsgAnswer::No) window_.SetChecked(Ctl::chkDelFreeUse, false);
}

void Form1::chkOther_Click() {
  if (!window_.Checked(Ctl::chkOther)) window_.SetChecked(Ctl::chkOwner, false);
}

void Form1::chkOwner_Click() {
  if (window_.Checked(Ctl::chkOwner)) window_.SetChecked(Ctl::chkOther, true);
}

bool Form1::chkKind_Validate(Ctl leaving) {
  if (window_.Checked(Ctl::chkMovie) || window_.Checked(Ctl::chkPicture)) return true;
  window_.ShowMessage("少なくとも動画 写真 のいずれかは処理対象にしてください。", MsgButtons::OK,
                      MsgIcon::None, std::nullopt);
  window_.SetChecked(leaving, true);
  return false;
}

bool Form1::chkSource_Validate(Ctl leaving) {
  if (window_.Checked(Ctl::chkOwn) || window_.Checked(Ctl::chkOther)) return true;
  window_.ShowMessage("少なくともファイル対象は、いずれかは処理対象にしてください。",
                      MsgButtons::OK, MsgIcon::None, std::nullopt);
  window_.SetChecked(leaving, true);
  return false;
}

bool Form1::txtDate_Validate(Ctl box) {
  const std::string text = Trim(window_.Text(box));
  window_.SetText(box, text);
  if (text.empty()) return true;
  auto value = ReadDate(text);
  if (!value) return false;
  window_.SetText(box, FormatDateSlash(value->date));
  return true;
}

bool Form1::CheckSettings() {
  MainWindow& win = window_;
  // Something to process.
  if ((!win.Checked(Ctl::chkPicture) && !win.Checked(Ctl::chkMovie)) ||
      (!win.Checked(Ctl::chkOwn) && !win.Checked(Ctl::chkOther))) {
    win.SetFocus(Ctl::chkMovie);
    win.ShowMessage("何も対象とならない条件設定です。", MsgButtons::OK, MsgIcon::Information,
                    kTitleSettingsCheck);
    return false;
  }
  // Confirmations before deleting; Enter gives the safe answer.
  if (!run_.TestMode) {
    if (win.Checked(Ctl::chkOwn) && win.Checked(Ctl::chkOther) &&
        !win.Checked(Ctl::chkCameraName) && !win.Checked(Ctl::chkOwner)) {
      if (win.ShowMessage("全ての写真または動画がサーバーからの削除対象となっています。\r\n"
                          "本当に削除処理を実行しますか？",
                          MsgButtons::OKCancel, MsgIcon::Exclamation,
                          std::string("危険削除条件アラート"),
                          MsgDefault::Second) == MsgAnswer::Cancel)
        return false;
    }
    if (win.Checked(Ctl::chkDelFreeUse)) {
      if (win.ShowMessage(
              "2021年6月1日以前の容量カウント外も処理対象となります。\r\n処理を実行しますか？",
              MsgButtons::OKCancel, MsgIcon::Exclamation, std::string("設定確認アラート"),
              MsgDefault::Second) == MsgAnswer::Cancel)
        return false;
    }
  }
  // The range: its newest day (開始日) and its oldest (終了日), given in either order.
  Date newest = kLatestDate;
  Date oldest = kEarliestDate;
  if (win.Checked(Ctl::chkDate)) {
    auto newest_box = BoxDate(win, Ctl::txtStartDate);
    auto oldest_box = BoxDate(win, Ctl::txtEndDate);
    if (!newest_box && !oldest_box) {
      win.SetFocus(Ctl::txtStartDate);
      win.ShowMessage("期間を指定する場合、少なくとも開始/終了のいずれかは指定してください。",
                      MsgButtons::OK, MsgIcon::Information, kTitleSettingsCheck);
      return false;
    }
    if (newest_box && oldest_box && *oldest_box > *newest_box) {
      const std::string newest_text = win.Text(Ctl::txtStartDate);
      win.SetText(Ctl::txtStartDate, win.Text(Ctl::txtEndDate));
      win.SetText(Ctl::txtEndDate, newest_text);
      std::swap(newest_box, oldest_box);
    }
    if (newest_box) newest = *newest_box;
    if (oldest_box) oldest = *oldest_box;
  }
  // The camera and sharer limits' name lists; a limit switched on with an empty list is switched
  // off, and the user told so.
  auto names = [&](Ctl check, Ctl box, const char* message, const char* title) {
    std::set<std::string> result;
    if (!win.Checked(check)) return result;
    const std::string text = win.Text(box);
    if (!NameListIsEmpty(text)) SplitNameList(text, "\r\n", result);
    if (result.empty()) {
      win.SetChecked(check, false);
      BringFormToFront(win, w_.uia.pump);
      win.ShowMessage(message, MsgButtons::OK, MsgIcon::Information, std::string(title));
    }
    return result;
  };
  std::set<std::string> cameras = names(Ctl::chkCameraName, Ctl::txtCameraName,
                                        "カメラ名のチェックをオフにしました。", "カメラ名");
  std::set<std::string> sharers =
      names(Ctl::chkOwner, Ctl::txtOwner, "共有者限定のチェックをオフにしました。", "共有者限定");

  RunSettings& s = run_.Settings;
  s.Picture = win.Checked(Ctl::chkPicture);
  s.Movie = win.Checked(Ctl::chkMovie);
  s.Own = win.Checked(Ctl::chkOwn);
  s.Other = win.Checked(Ctl::chkOther);
  s.Owner = win.Checked(Ctl::chkOwner);
  s.NotOwner = win.Checked(Ctl::chkNotOwner);
  s.OwnerNames = std::move(sharers);
  s.CameraName = win.Checked(Ctl::chkCameraName);
  s.NotCameraName = win.Checked(Ctl::chkNotCameraName);
  s.CameraNames = std::move(cameras);
  s.StartDate = newest;
  s.EndDate = oldest;
  s.DelFreeUse = win.Checked(Ctl::chkDelFreeUse);
  return true;
}

void Form1::RunProcessing() {
  w_.uia.LastFailure.reset();
  run_.ProcessedCount = 0;
  run_.TargetCount = 0;
  window_.SetText(Ctl::txtMsg, "");
  if (!CheckSettings()) return;
  if (window_.ShowMessage("①Edgeを開き\r\n②Googleフォトにログイン\r\n③左メニューの「フォト」を選択"
                          "\r\n③処理を開始する最初の写真または動画をクリックし表示させてください。",
                          MsgButtons::OKCancel, MsgIcon::Information,
                          std::string()) == MsgAnswer::Cancel)
    return;
  const RunEnd end = CheckAndWalk();
  if (end == RunEnd::Failed) return;
  BringFormToFront(window_, w_.uia.pump);
  if (end == RunEnd::Finished) {
    window_.ShowMessage("処理が終了しました。", MsgButtons::OK, MsgIcon::Information,
                        std::string("終了"));
    return;
  }
  window_.ShowMessage("処理は中断されました。", MsgButtons::OK, MsgIcon::Information,
                      std::string("中断"));
}

Form1::RunEnd Form1::CheckAndWalk() {
  const AwakeWhileRunning awake(window_);
  auto failed = [this](const Failure& failure) {
    ShowFailure(w_, failure);
    return RunEnd::Failed;
  };
  if (const auto failure = CheckActivePhotosPage(w_)) return failed(*failure);
  if (run_.StopRequested) return RunEnd::Stopped;
  if (const auto failure = PrepareViewer(w_)) return failed(*failure);
  if (run_.StopRequested) return RunEnd::Stopped;
  window_.SetText(Ctl::txtMsg, "処理開始!!");
  if (!WalkItems(w_)) return RunEnd::Failed;
  return run_.StopRequested ? RunEnd::Stopped : RunEnd::Finished;
}

void Form1::RunFramed() {
  running_ = true;
  SetSettingsEnabled(false);
  RunProcessing();
  SetSettingsEnabled(true);
  running_ = false;
}

void Form1::cmdStart_Click() {
  run_.StopRequested = false;
  run_.TestMode = false;
  RunFramed();
  if (close_requested_) window_.Close();
}

void Form1::cmdTest_Click() {
  run_.TestMode = true;
  run_.StopRequested = false;
  const bool log_was_checked = window_.Checked(Ctl::chkLog);
  window_.SetChecked(Ctl::chkLog, true);
  RunFramed();
  run_.TestMode = false;
  window_.SetChecked(Ctl::chkLog, log_was_checked);
  if (close_requested_) window_.Close();
}

void Form1::cmdEnd_Click() {
  run_.StopRequested = true;
}

void Form1::OnClick(Ctl control) {
  switch (control) {
    case Ctl::chkDelFreeUse:
      chkDelFreeUse_Click();
      break;
    case Ctl::chkOther:
      chkOther_Click();
      break;
    case Ctl::chkOwner:
      chkOwner_Click();
      break;
    case Ctl::cmdStart:
      if (!running_) cmdStart_Click();
      break;
    case Ctl::cmdTest:
      if (!running_) cmdTest_Click();
      break;
    case Ctl::cmdEnd:
      cmdEnd_Click();
      break;
    default:
      break;
  }
}

bool Form1::OnValidate(Ctl control) {
  switch (control) {
    case Ctl::chkMovie:
    case Ctl::chkPicture:
      return chkKind_Validate(control);
    case Ctl::chkOwn:
    case Ctl::chkOther:
      return chkSource_Validate(control);
    case Ctl::txtStartDate:
    case Ctl::txtEndDate:
      return txtDate_Validate(control);
    default:
      return true;
  }
}

bool Form1::OnCloseRequest() {
  if (!running_) return true;
  run_.StopRequested = true;
  close_requested_ = true;
  return false;
}

}  // namespace trel
