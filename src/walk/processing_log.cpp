#include "walk/processing_log.h"

#include "walk/log_row.h"

namespace trel {

bool ProcessingLog::BeginLog() {
  without_log_ = false;
  const std::string suffix = run_.TestMode ? "_Test" : "";
  run_.LogFilePath = folders_.GetSpecialFolder(std::string("mydocuments")) + "\\" +
                     "Googleフォト処理ログ_" + FormatStamp(clock_.LocalNow()) + suffix + ".csv";
  return WriteLogLine(LogHeader());
}

std::string ProcessingLog::WriteFileBesideLogs(std::string_view prefix, std::string_view extension,
                                               const std::string& bytes) {
  const std::string stem = folders_.GetSpecialFolder(std::string("mydocuments")) + "\\" +
                           std::string(prefix) + "_" + FormatStamp(clock_.LocalNow());
  for (int n = 1; n <= 9; ++n) {
    const std::string path =
        stem + (n == 1 ? std::string() : "_" + std::to_string(n)) + std::string(extension);
    if (files_.Create(path, bytes)) return path;
  }
  return {};
}

bool ProcessingLog::WriteLogLine(const std::string& line) {
  if (without_log_ || !LogOptionOn()) return true;
  return files_.Append(run_.LogFilePath, encoding_.ToAnsi(line) + "\r\n");
}

}  // namespace trel
