// The log's shape: its columns, the text of its lines, and the CSV rules of their fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "walk/item_info.h"

namespace trel {

// The header's names: the item's number, then the fields of its record.
inline constexpr std::array<std::string_view, 17> kLogColumns = {
    "No.",    "タイプ",         "取得日時", "タイムスタンプ", "カメラ名",      "絞りA",
    "露出EV", "焦点距離f",      "ISO",      "ファイル名",     "解像度MP",      "画像サイズ",
    "保存元", "ファイルサイズ", "処理",     "エラー内容",     "容量カウント外"};
// The fields of a record, as BuildRow writes them.
inline constexpr std::size_t kRecordFields = kLogColumns.size() - 1;

// The header line: the column names joined by ",".
std::string LogHeader();

// An item's line: its number in the walk, then its record's row.
std::string NumberedRow(int64_t number, const std::string& row);

// The line written when the info panel could not be found and the walk steps back and forth to
// show it again: the text in the first column and empty fields up to the record's width, one
// field fewer than an item's line, as the log has always had it.
std::string RetryLine();

// A field as CSV writes it: quoted (inner quotes doubled) when it holds a comma, a double quote,
// CR or LF; unchanged otherwise.
std::string CsvField(std::string_view field);

// A field read from the page: a leading "=", "+", "-", "@", tab or CR gets an apostrophe in front
// (a spreadsheet would run it as a formula), then the CSV rule.
std::string PageField(std::string_view field);

// The record's fields joined by ",".
std::string BuildRow(const ItemInfo& info);

}  // namespace trel
