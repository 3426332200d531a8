#include "walk/log_row.h"

namespace trel {

std::string CsvField(std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(field);
  std::string out = "\"";
  for (char c : field) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::string PageField(std::string_view field) {
  if (!field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos)
    return CsvField("'" + std::string(field));
  return CsvField(field);
}

namespace {

template <class Fields>
std::string JoinFields(const Fields& fields) {
  std::string line;
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    if (i > 0) line.push_back(',');
    line += fields[i];
  }
  return line;
}

}  // namespace

std::string LogHeader() {
  return JoinFields(kLogColumns);
}

std::string NumberedRow(int64_t number, const std::string& row) {
  return std::to_string(number) + "," + row;
}

std::string RetryLine() {
  return "情報にアクセス不可 再トライ" + std::string(kRecordFields - 1, ',');
}

std::string BuildRow(const ItemInfo& info) {
  const std::string fields[] = {
      CsvField(info.Kind),         info.ReadAtSet ? FormatDateTime(info.ReadAt) : std::string(),
      PageField(info.Timestamp),   PageField(info.Camera),
      PageField(info.Aperture),    CsvField(info.Exposure),
      PageField(info.FocalLength), PageField(info.Iso),
      PageField(info.FileName),    PageField(info.Megapixels),
      PageField(info.ImageSize),   PageField(info.Source),
      PageField(info.FileSize),    CsvField(info.Action),
      CsvField(info.ErrorText),    CsvField(info.FreeStorage),
  };
  static_assert(std::size(fields) == kRecordFields, "a record field without its column");
  return JoinFields(fields);
}

}  // namespace trel
