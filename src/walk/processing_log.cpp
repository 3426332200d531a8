#include "walk/processing_log.h"

namespace trel {

void ProcessingLog::BeginLog() {
  const std::string suffix = run_.TestMode ? "_Test" : "";
  run_.LogFilePath = folders_.GetSpecialFolder(std::string("mydocuments")) + "\\" +
                     "Googleフォト処理ログ_" + FormatStamp(clock_.LocalNow()) + suffix + ".csv";
  (void)WriteLogLine(std::string(kLogHeader));
}

bool ProcessingLog::WriteLogLine(const std::string& line) {
  if (!run_.Settings.Log || !run_.Settings.Log()) return true;
  return files_.Append(run_.LogFilePath, encoding_.ToAnsi(line) + "\r\n");
}

}  // namespace trel
