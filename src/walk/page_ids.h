// The identifiers of Edge's window and of the Google Photos viewer that the tool relies on.
#pragma once

#include <string_view>

namespace trel::page {

// Browser window and page titles.
inline constexpr std::string_view kPhotosTitleSuffix = " - Google フォト";
inline constexpr std::string_view kPhoto = "写真";
inline constexpr std::string_view kVideo = "動画";

// The viewer.
inline constexpr std::string_view kViewerClass = "Cv8Rjc yDSiEe rTpa8b";  // Group
inline constexpr std::string_view kViewerMenuBarClass = "QtDoYb MJvped";  // MenuBar
inline constexpr std::string_view kInfoPanelOpenClass = "zeAJcf";         // Text
inline constexpr std::string_view kInfoButtonName = "情報を開く";         // Button
inline constexpr std::string_view kInfoButtonClass =
    "pYTkkf-Bz112c-LgbsSe pYTkkf-Bz112c-LgbsSe-OWXEXe-SfQLQb-suEOdc O8EXO  cx6Jyd";  // two blanks
inline constexpr std::string_view kNextButtonName = "次の写真を表示";                // Button
inline constexpr std::string_view kPrevButtonName = "前の写真を表示";                // Button
inline constexpr std::string_view kTrashButtonName = "ゴミ箱に移動";                 // Button
inline constexpr std::string_view kTrashDialogClass = "uW2Fw-P5QLlc cPSYW";          // Window
inline constexpr std::string_view kDetailsHeading = "詳細";                          // Text

// The info list.
inline constexpr std::string_view kDateRowClass = "ffq9nc Kd04rd";  // Button
inline constexpr std::string_view kNoStorageNote = "お使いのアカウントの保存容量は使用されません。";
inline constexpr std::string_view kDetailRowClass = "R9U8ab";  // Group

// Row labels.
inline constexpr std::string_view kDateTaken = "撮影日";
inline constexpr std::string_view kDateTakenLabel = "撮影日: ";
inline constexpr std::string_view kTimeTakenLabel = " 撮影時刻:";
inline constexpr std::string_view kGmt = "GMT";
inline constexpr std::string_view kYearMark = "年";
inline constexpr std::string_view kCamera = "カメラ名";
inline constexpr std::string_view kCameraLabel = "カメラ名: ";
inline constexpr std::string_view kApertureLabel = "絞り値: ";
inline constexpr std::string_view kExposure = "露出時間";
inline constexpr std::string_view kExposureLabel = "露出時間: ";
inline constexpr std::string_view kFocalLength = "レンズ焦点距離";
inline constexpr std::string_view kFocalLengthLabel = "レンズ焦点距離: ";
inline constexpr std::string_view kIso = "ISO";
inline constexpr std::string_view kIsoLabel = "ISO ";
inline constexpr std::string_view kFileName = "ファイル名";
inline constexpr std::string_view kFileNameLabel = "ファイル名: ";
inline constexpr std::string_view kMegapixels = "メガピクセル";
inline constexpr std::string_view kMegapixelsLabel = "メガピクセル: ";
inline constexpr std::string_view kSize = "サイズ";
inline constexpr std::string_view kSizeLabel = "サイズ: ";
inline constexpr std::string_view kFileSizeLabel = "ファイルサイズ: ";
inline constexpr std::string_view kOwnUpload = "からアップロード";
inline constexpr std::string_view kSharedSave = "さんが共有フォトに保存しました";
inline constexpr std::string_view kBackedUp = "バックアップ済み";

}  // namespace trel::page
