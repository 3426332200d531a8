// The programs behind a run on Chromium, owned by one object: a private session bus, the
// accessibility bus with accessibility switched on, the page server and Chromium headless, each
// with the run's own folder and port, all ended by process id on every way out.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "scoped_environment.h"

namespace trel::engine {

struct EngineSetup {
  // Where the run's own folder is made (a new folder for every run).
  std::string run_base = "/tmp";
  // The page server's command line: page_server.py with the model, or another server of the same
  // contract (it prints "ready PORT" once listening). {MODEL}, {CERT}, {KEY}, {RECORD},
  // {START}, {FLUSH} and {FLUSHED} in it stand for the run's files.
  std::vector<std::string> server_command;
  // The page model written to {MODEL}.
  std::string model_json;
  // The address Chromium opens first.
  std::string first_address;
  // Keep the run folder (logs, profile) after the end.
  bool keep_folder = false;
};

class EngineProcesses {
 public:
  explicit EngineProcesses(EngineSetup setup);
  ~EngineProcesses();
  EngineProcesses(const EngineProcesses&) = delete;
  EngineProcesses& operator=(const EngineProcesses&) = delete;

  // Starts every program in order and points this process's accessibility reader at the run's
  // bus; false with one line in `error` (what is started by then is ended).
  bool Start(std::string& error);
  // Ends every program started, by process id, and whatever they started under the run's folder,
  // and gives this process's environment back its values from before the start.
  void Stop();

  const std::string& run_folder() const { return folder_; }
  std::string record_path() const { return folder_ + "/record.jsonl"; }
  // Made when the run has begun: the page's clock starts then (the server answers the page).
  std::string start_path() const { return folder_ + "/started"; }
  void RunBegins() const;
  // The record confirmed: AskFlush writes the round asked for into flush_path(); the server
  // writes "ROUND MADE HELD" into flushed_path() once it holds the MADE records the page made by
  // then (HELD of them when it stopped waiting).
  std::string flush_path() const { return folder_ + "/flush"; }
  std::string flushed_path() const { return folder_ + "/flushed"; }
  void AskFlush(int round) const;
  int port() const { return port_; }
  // The process ids of the programs started and still owned.
  std::vector<pid_t> pids() const;

  // One line naming the Debian packages to install when a program the engine needs is missing;
  // empty when all are there.
  static std::string MissingPrograms();

 private:
  bool StartBuses(std::string& error);
  bool StartServer(std::string& error);
  bool StartChromium(std::string& error);
  std::vector<std::string> Environment() const;
  void EndStragglers();

  EngineSetup setup_;
  std::string folder_;
  int port_ = 0;
  std::vector<ChildProcess> children_;
  // The run's buses, for this process's reader while the run lasts.
  ScopedEnvironment reader_environment_;
};

}  // namespace trel::engine
