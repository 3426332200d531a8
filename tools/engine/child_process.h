// One program started by the engine's processes, in a process group of its own, ended by its
// process id when its owner goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace trel::engine {

class ChildProcess {
 public:
  ChildProcess() = default;
  // Starts `argv` with `env` in place of the environment; its standard output goes to a pipe when
  // `pipe_stdout` (read it with ReadLine), else with its errors to `log_path`. Not started (pid 0)
  // when the program cannot be run, or when its group cannot be registered for the signal
  // handlers (the log then says so).
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::string& log_path, bool pipe_stdout = false);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // The program goes to the new owner; the one moved from holds none. An assignment ends the
  // program the target held first.
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;

  pid_t pid() const { return pid_; }
  bool running();
  // Waits at most `limit` for the program to end; its exit code (-1 when a signal ended it), or
  // none when it is still running.
  std::optional<int> WaitExit(std::chrono::milliseconds limit);
  // One line of its standard output, waiting at most `limit`; empty when none came.
  std::string ReadLine(std::chrono::milliseconds limit);
  // Asks the whole process group to end (SIGTERM), then kills what is left after `grace`, and
  // reaps the program. Does nothing when it was never started or has been ended.
  void End(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

 private:
  pid_t pid_ = 0;
  int out_fd_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

// Runs `argv` to its end with the given environment, its output to `log_path`; its exit code, or
// -1 when it could not be run or took longer than `limit` (it is then killed).
int RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& log_path, std::chrono::milliseconds limit);

}  // namespace trel::engine
