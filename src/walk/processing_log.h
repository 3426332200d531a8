// The run's CSV processing log: its name and place, the header, and the one line writer.
#pragma once

#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/file_appender.h"
#include "common/text_encoding.h"
#include "walk/run_state.h"
#include "walk/special_folder.h"

namespace trel {

class ProcessingLog {
 public:
  ProcessingLog(RunState& run, SpecialFolders& folders, Clock& clock, TextEncoding& encoding,
                FileAppender& files)
      : run_(run), folders_(folders), clock_(clock), encoding_(encoding), files_(files) {}

  // Fixes the run's log path and writes the header. False when the log option is on and the
  // header could not be written.
  [[nodiscard]] bool BeginLog();
  // Appends the line and CR LF while the log option is on; true also when it is off.
  [[nodiscard]] bool WriteLogLine(const std::string& line);
  // Writes nothing more until the next BeginLog, as if the log option were off (the user chose to
  // go on without a log that cannot be written).
  void GoOnWithoutLog() { without_log_ = true; }
  // Whether the user asked for files: the log option is on.
  bool LogOptionOn() const { return run_.Settings.Log && run_.Settings.Log(); }
  // Writes a new file next to the logs, "<prefix>_yyyymmdd_hhmmss<extension>" (with "_2", "_3", …
  // before the extension when that name is taken), with the bytes as they are. Its path, or
  // empty when it could not be written.
  std::string WriteFileBesideLogs(std::string_view prefix, std::string_view extension,
                                  const std::string& bytes);

 private:
  RunState& run_;
  SpecialFolders& folders_;
  Clock& clock_;
  TextEncoding& encoding_;
  FileAppender& files_;
  bool without_log_ = false;
};

}  // namespace trel
