// The tests' one reader of the CSV that the tool writes: rows of fields, quotes as CSV has them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trel::test {

using CsvRows = std::vector<std::vector<std::string>>;

// Rows end at CR LF; a quoted field may hold commas, CR, LF and doubled quotes. Nothing when the
// text is not such CSV (a quote inside an unquoted field, a quote left open, a line not ended).
inline std::optional<CsvRows> ReadCsv(std::string_view text) {
  CsvRows rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  bool was_quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field.push_back('"');
        ++i;
      } else if (c == '"') {
        quoted = false;
        was_quoted = true;
      } else {
        field.push_back(c);
      }
    } else if (c == '"' && field.empty() && !was_quoted) {
      quoted = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
      was_quoted = false;
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      row.push_back(field);
      rows.push_back(row);
      row.clear();
      field.clear();
      was_quoted = false;
      ++i;
    } else if (c == '"' || was_quoted) {
      return std::nullopt;
    } else {
      field.push_back(c);
    }
  }
  if (quoted || !field.empty() || !row.empty()) return std::nullopt;
  return rows;
}

// The fields of one row written without its line end.
inline std::optional<std::vector<std::string>> ReadCsvRow(std::string_view row) {
  auto rows = ReadCsv(std::string(row) + "\r\n");
  if (!rows || rows->size() != 1) return std::nullopt;
  return rows->front();
}

}  // namespace trel::test
