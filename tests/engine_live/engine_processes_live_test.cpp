// The engine's processes: two runs side by side share no bus, folder or port, and nothing they
// started is left running after the end, whether the owner ends them or a signal ends the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine_processes.h"

namespace trel::engine {
namespace {

using namespace std::chrono_literals;

EngineSetup TestSetup() {
  EngineSetup setup;
  setup.run_base = std::filesystem::temp_directory_path().string();
  setup.server_command = {"/usr/bin/python3",
                          TRELBICK_TEST_DIR "/../tools/engine/static_server.py",
                          "--root",
                          TRELBICK_TEST_DIR "/engine_live",
                          "--cert",
                          "{CERT}",
                          "--key",
                          "{KEY}"};
  setup.first_address = "https://photos.google.com/photo/item1";
  return setup;
}

// The processes that run with the run folder's marker in their environment.
std::vector<pid_t> Running(const std::string& folder) {
  std::vector<pid_t> out;
  const std::string marker = "XDG_RUNTIME_DIR=" + folder;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "environ", std::ios::binary);
    std::string item;
    bool marked = false;
    while (std::getline(in, item, '\0')) marked = marked || item == marker;
    std::ifstream stat(entry.path() / "stat");
    std::string pid, comm, state;
    stat >> pid >> comm >> state;
    if (marked && state != "Z") out.push_back(std::stoi(name));
  }
  return out;
}

// Waits up to `limit` for the processes of the folder to be gone; those still there.
std::vector<pid_t> LeftAfter(const std::string& folder, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  std::vector<pid_t> left = Running(folder);
  while (!left.empty() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(100ms);
    left = Running(folder);
  }
  return left;
}

TEST(EngineProcessesLive, TwoRunsSideBySideShareNothingAndLeaveNothing) {
  const std::string missing = EngineProcesses::MissingPrograms();
  if (!missing.empty()) GTEST_SKIP() << missing;
  EngineProcesses first(TestSetup());
  EngineProcesses second(TestSetup());
  std::string error;
  ASSERT_TRUE(first.Start(error)) << error;
  ASSERT_TRUE(second.Start(error)) << error;
  EXPECT_NE(first.run_folder(), second.run_folder());
  EXPECT_NE(first.port(), second.port());
  // Each run's buses and profile are in its own folder.
  for (const EngineProcesses* run : {&first, &second}) {
    EXPECT_TRUE(std::filesystem::exists(run->run_folder() + "/bus"));
    EXPECT_FALSE(Running(run->run_folder()).empty());
  }
  const std::string first_folder = first.run_folder();
  const std::string second_folder = second.run_folder();
  const auto first_pids = first.pids();
  first.Stop();
  EXPECT_EQ(LeftAfter(first_folder, 3s), std::vector<pid_t>{});
  for (pid_t pid : first_pids) EXPECT_NE(kill(pid, 0), 0) << pid;
  EXPECT_FALSE(std::filesystem::exists(first_folder));
  // The other run goes on untouched.
  EXPECT_FALSE(Running(second_folder).empty());
  second.Stop();
  EXPECT_EQ(LeftAfter(second_folder, 3s), std::vector<pid_t>{});
}

TEST(EngineProcessesLive, ASignalToTheProgramEndsEverythingItStarted) {
  const std::string missing = EngineProcesses::MissingPrograms();
  if (!missing.empty()) GTEST_SKIP() << missing;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t program = fork();
  if (program == 0) {
    close(fds[0]);
    EngineSetup setup = TestSetup();
    setup.keep_folder = true;
    EngineProcesses run(setup);
    std::string error;
    const std::string said = run.Start(error) ? run.run_folder() : std::string();
    (void)!write(fds[1], said.data(), said.size());
    close(fds[1]);
    pause();  // until the signal
    _exit(0);
  }
  close(fds[1]);
  char buffer[512] = {};
  const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
  close(fds[0]);
  const std::string folder(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
  ASSERT_FALSE(folder.empty()) << "the engine did not start in the child";
  EXPECT_FALSE(Running(folder).empty());
  kill(program, SIGTERM);
  int status = 0;
  waitpid(program, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(LeftAfter(folder, 5s), std::vector<pid_t>{});
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace
}  // namespace trel::engine
