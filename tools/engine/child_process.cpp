#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>
#include <thread>
#include <utility>

#include "process_registry.h"

namespace trel::engine {
namespace {

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// In the child, before exec: a process group of its own, ended with its parent, output set up.
[[noreturn]] void Exec(char** argv, char** envp, int log_fd, int out_fd) {
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const int null_fd = open("/dev/null", O_RDONLY);
  if (null_fd >= 0) dup2(null_fd, 0);
  if (log_fd >= 0) {
    dup2(log_fd, 2);
    dup2(out_fd >= 0 ? out_fd : log_fd, 1);
  }
  execve(argv[0], argv, envp);
  _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& env, const std::string& log_path,
                           bool pipe_stdout) {
  std::vector<std::string> args = argv;
  std::vector<std::string> environment = env;
  auto arg_ptrs = Pointers(args);
  auto env_ptrs = Pointers(environment);
  const int log_fd = open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  int pipe_fds[2] = {-1, -1};
  if (pipe_stdout && pipe2(pipe_fds, O_CLOEXEC) != 0) pipe_fds[0] = pipe_fds[1] = -1;
  const pid_t pid = fork();
  if (pid == 0) Exec(arg_ptrs.data(), env_ptrs.data(), log_fd, pipe_fds[1]);
  if (pipe_fds[1] >= 0) close(pipe_fds[1]);
  // Its own group from the parent's side too, so that a signal to the group cannot miss it.
  if (pid > 0) setpgid(pid, pid);
  // A group the signal handlers would not know of could outlive the program: such a program is
  // ended at once, and its log says why.
  const bool registered = pid > 0 && RegisterGroup(pid);
  if (pid > 0 && !registered) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    constexpr std::string_view kFull =
        "not started: the engine's processes already hold as many process groups as they can\n";
    if (log_fd >= 0) (void)!write(log_fd, kFull.data(), kFull.size());
  }
  if (log_fd >= 0) close(log_fd);
  if (!registered) {
    if (pipe_fds[0] >= 0) close(pipe_fds[0]);
    return;
  }
  pid_ = pid;
  out_fd_ = pipe_fds[0];
}

ChildProcess::~ChildProcess() {
  End();
  if (out_fd_ >= 0) close(out_fd_);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)),
      out_fd_(std::exchange(other.out_fd_, -1)),
      reaped_(std::exchange(other.reaped_, false)),
      status_(other.status_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this == &other) return *this;
  // The program held until now is ended, as its owner's end would have ended it.
  End();
  if (out_fd_ >= 0) close(out_fd_);
  pid_ = std::exchange(other.pid_, 0);
  out_fd_ = std::exchange(other.out_fd_, -1);
  reaped_ = std::exchange(other.reaped_, false);
  status_ = std::exchange(other.status_, 0);
  return *this;
}

bool ChildProcess::running() {
  if (pid_ <= 0 || reaped_) return false;
  if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

std::optional<int> ChildProcess::WaitExit(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (running() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (!reaped_) return std::nullopt;
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

std::string ChildProcess::ReadLine(std::chrono::milliseconds limit) {
  std::string line;
  if (out_fd_ < 0) return line;
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{out_fd_, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 1))) <= 0) continue;
    char c = 0;
    if (read(out_fd_, &c, 1) != 1) break;
    if (c == '\n') return line;
    line += c;
  }
  return {};
}

void ChildProcess::End(std::chrono::milliseconds grace) {
  if (pid_ <= 0) return;
  // The whole group: the program and whatever it started that stayed in its group.
  kill(-pid_, SIGTERM);
  const auto until = std::chrono::steady_clock::now() + grace;
  while (running() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kill(-pid_, SIGKILL);
  if (!reaped_) {
    waitpid(pid_, &status_, 0);
    reaped_ = true;
  }
  UnregisterGroup(pid_);
  pid_ = 0;
}

int RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& log_path, std::chrono::milliseconds limit) {
  ChildProcess child(argv, env, log_path);
  if (child.pid() <= 0) return -1;
  return child.WaitExit(limit).value_or(-1);
}

}  // namespace trel::engine
