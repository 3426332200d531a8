#include "walk/processing_log.h"

namespace trel {

bool ProcessingLog::BeginLog() {
  without_log_ = false;
  const std::string suffix = run_.TestMode ? "_Test" : "";
  run_.LogFilePath = folders_.GetSpecialFolder(std::string("mydocuments")) + "\\" +
                     "Googleフォト処理ログ_" + FormatStamp(clock_.LocalNow()) + suffix + ".csv";
  return WriteLogLine(std::string(kLogHeader));
}

bool ProcessingLog::WriteLogLine(const std::string& line) {
  if (without_log_ || !run_.Settings.Log || !run_.Settings.Log()) return true;
  return files_.Append(run_.LogFilePath, encoding_.ToAnsi(line) + "\r\n");
}

}  // namespace trel
