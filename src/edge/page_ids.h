// The identifiers of Edge's window and of the Google Photos viewer that the tool relies on: the
// built-in values, each of which a page identifiers file may replace.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/json.h"

namespace trel::page {

struct PageIds {
  // Browser window and page titles.
  std::string photos_title_suffix = " - Google フォト";
  std::string photo = "写真";
  std::string video = "動画";

  // Edge's own structure, from a top-level window down to the page.
  std::string edge_window_class = "Chrome_WidgetWin_1";
  std::string edge_root_view_class = "BrowserRootView";
  std::string edge_non_client_view_class = "NonClientView";
  std::string edge_frame_view_class = "BrowserFrameViewWin";
  std::string edge_browser_view_class = "BrowserView";
  std::string edge_sidebar_split_view_class = "SidebarContentsSplitView";
  std::string edge_document_automation_id = "RootWebArea";

  // The viewer.
  std::string viewer_class = "Cv8Rjc yDSiEe rTpa8b";    // Group
  std::string viewer_menu_bar_class = "QtDoYb MJvped";  // MenuBar
  std::string info_panel_open_class = "zeAJcf";         // Text
  std::string info_button_name = "情報を開く";          // Button
  std::string info_button_class =
      "pYTkkf-Bz112c-LgbsSe pYTkkf-Bz112c-LgbsSe-OWXEXe-SfQLQb-suEOdc O8EXO  cx6Jyd";  // two blanks
  std::string next_button_name = "次の写真を表示";                                     // Button
  std::string prev_button_name = "前の写真を表示";                                     // Button
  std::string trash_button_name = "ゴミ箱に移動";         // Button, in the menu bar and the dialog
  std::string trash_dialog_class = "uW2Fw-P5QLlc cPSYW";  // Window
  std::string trash_cancel_name = "キャンセル";           // Button, in the dialog
  std::string details_heading = "詳細";                   // Text

  // The info list.
  std::string date_row_class = "ffq9nc Kd04rd";  // Button
  std::string no_storage_note = "お使いのアカウントの保存容量は使用されません。";
  std::string detail_row_class = "R9U8ab";  // Group

  // Row labels.
  std::string date_taken = "撮影日";
  std::string date_taken_label = "撮影日: ";
  std::string time_taken_label = " 撮影時刻:";
  std::string gmt = "GMT";
  std::string year_mark = "年";
  std::string camera = "カメラ名";
  std::string camera_label = "カメラ名: ";
  std::string aperture_label = "絞り値: ";  // and one character before the f-number: "ƒ/1.8"
  std::string exposure = "露出時間";
  std::string exposure_label = "露出時間: ";
  std::string focal_length = "レンズ焦点距離";
  std::string focal_length_label = "レンズ焦点距離: ";
  std::string iso = "ISO";
  std::string iso_label = "ISO ";
  std::string file_name = "ファイル名";
  std::string file_name_label = "ファイル名: ";
  std::string megapixels = "メガピクセル";
  std::string megapixels_label = "メガピクセル: ";
  std::string size = "サイズ";
  std::string size_label = "サイズ: ";
  std::string file_size_label = "ファイルサイズ: ";
  std::string own_upload = "からアップロード";
  std::string shared_save = "さんが共有フォトに保存しました";
  std::string backed_up = "バックアップ済み";
};

// The key of each identifier, as a page identifiers file names it.
struct PageIdKey {
  std::string_view key;
  std::string PageIds::*member;
};
std::span<const PageIdKey> PageIdKeys();

// The name of the page identifiers file that the Windows program reads beside itself.
inline constexpr std::string_view kPageIdsFileName = "trelbick-page.json";

// The largest page identifiers file or page structure file that the tool reads.
inline constexpr std::size_t kMaxPageFileBytes = 4 * 1024 * 1024;
// What is wrong with a page identifiers file, where: the reader's own words in `message`, and
// what the person is told.
struct PageIdsError : JsonError {
  enum class Fault { NotJson, TooLarge, Unreadable, NotAnObject, UnknownKey, NotAText, EmptyText };
  Fault fault = Fault::NotJson;
  std::string key;  // the key at fault, when one is
};

// What is wrong with a file larger than kMaxPageFileBytes.
PageIdsError TooLargeError();
// What is wrong with a file that exists but cannot be read.
PageIdsError UnreadableError();

// Reads a page identifiers file's UTF-8 text (with or without a byte-order mark) over `ids`: an
// object of keys to non-empty strings; keys it does not name keep their values. On failure `ids`
// is left as it was and `error` says where and what is wrong. `count` is the number of keys read.
bool ReadPageIds(std::string_view text, PageIds& ids, int& count, PageIdsError& error);

// The same for a value already parsed (an object of keys to texts), as a scenario carries it.
bool ApplyPageIds(const JsonValue& root, PageIds& ids, int& count, PageIdsError& error);

// For the person's message box: "trelbick-page.json 3行5列: " and what is wrong, in Japanese.
std::string PageIdsErrorText(std::string_view file_name, const PageIdsError& error);

}  // namespace trel::page
