// The process groups the signal handlers end: a program whose group the registry cannot hold is
// not left running, so that a signal to the program leaves nothing it started.
#include "process_registry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "child_process.h"

namespace trel::engine {
namespace {

using namespace std::chrono_literals;

// More programs than the registry holds groups, each leaving a process in its group behind it once
// it is ended by itself (the way a browser's helpers outlive it).
constexpr int kPrograms = kMaxGroups + 4;

// In a program of its own: the handlers installed, the programs started; writes how many were
// started and how many refused, and waits for the signal.
[[noreturn]] void StartManyAndWait(int report_fd, const std::string& folder) {
  CleanUpOnSignals();
  std::vector<std::unique_ptr<ChildProcess>> children;
  int started = 0;
  for (int i = 0; i < kPrograms; ++i) {
    children.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{"/bin/sh", "-c", "/bin/sleep 30 & wait"},
        std::vector<std::string>{"XDG_RUNTIME_DIR=" + folder}, folder + "/children.log"));
    started += children.back()->pid() > 0;
  }
  const std::string said = std::to_string(started) + " " + std::to_string(kPrograms - started);
  (void)!write(report_fd, said.data(), said.size());
  close(report_fd);
  for (;;) pause();
}

// Waits up to `limit` for the processes of the folder to be gone; those still there.
std::vector<pid_t> LeftAfter(const std::string& folder, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  std::vector<pid_t> left = ProcessesOfRunFolder(folder);
  while (!left.empty() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(50ms);
    left = ProcessesOfRunFolder(folder);
  }
  return left;
}

TEST(ProcessRegistry, AProgramWhoseGroupCannotBeHeldIsNotLeftRunning) {
  std::string base = (std::filesystem::temp_directory_path() / "trelbick-groups-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(base.data()));
  const std::string folder = base;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t program = fork();
  if (program == 0) {
    close(fds[0]);
    StartManyAndWait(fds[1], folder);
  }
  close(fds[1]);
  char buffer[64] = {};
  const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
  close(fds[0]);
  std::istringstream said(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0));
  int started = -1, refused = -1;
  said >> started >> refused;
  kill(program, SIGTERM);
  int status = 0;
  waitpid(program, &status, 0);
  const std::vector<pid_t> left = LeftAfter(folder, 3s);
  for (pid_t pid : left) kill(pid, SIGKILL);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
  EXPECT_GT(started, 0);
  EXPECT_GT(refused, 0) << "every one of " << kPrograms << " programs was started";
  EXPECT_EQ(left, std::vector<pid_t>{}) << "processes left of groups the handlers did not end";
  // The refusal is in the programs' log, where a caller's error points.
  std::ifstream log(folder + "/children.log");
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find("not started"), std::string::npos) << text.str();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace
}  // namespace trel::engine
