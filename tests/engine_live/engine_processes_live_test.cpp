// The engine's processes: two runs side by side share no bus, folder or port, and nothing they
// started is left running after the end, whether the owner ends them or a signal ends the program;
// a run of `trelbick-sim --engine chromium` stopped by a signal leaves no run folder and a whole
// report or none.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "common/json.h"
#include "engine_processes.h"

extern char** environ;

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

// This process's environment, sorted.
std::vector<std::string> EnvironmentNow() {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) out.emplace_back(*e);
  std::sort(out.begin(), out.end());
  return out;
}

// What this process's environment has that it did not have (+) and no longer has (-).
std::vector<std::string> ChangedSince(const std::vector<std::string>& before) {
  const std::vector<std::string> now = EnvironmentNow();
  std::vector<std::string> added, removed, out;
  std::set_difference(now.begin(), now.end(), before.begin(), before.end(),
                      std::back_inserter(added));
  std::set_difference(before.begin(), before.end(), now.begin(), now.end(),
                      std::back_inserter(removed));
  for (const std::string& entry : added) out.push_back("+" + entry);
  for (const std::string& entry : removed) out.push_back("-" + entry);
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
  const std::vector<std::string> environment = EnvironmentNow();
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
  // Ended in the order they began, the runs leave this process's environment as it was.
  EXPECT_EQ(ChangedSince(environment), std::vector<std::string>{});
}

// The run points this process's reader at its own buses while it lasts, and no longer.
TEST(EngineProcessesLive, ARunLeavesTheEnvironmentAsItFoundIt) {
  const std::string missing = EngineProcesses::MissingPrograms();
  if (!missing.empty()) GTEST_SKIP() << missing;
  setenv("DISPLAY", ":99", 1);
  unsetenv("AT_SPI_BUS_ADDRESS");
  const std::vector<std::string> environment = EnvironmentNow();
  {
    EngineProcesses run(TestSetup());
    std::string error;
    ASSERT_TRUE(run.Start(error)) << error;
    const char* bus = getenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(std::string(bus ? bus : ""), "unix:path=" + run.run_folder() + "/bus");
    EXPECT_NE(getenv("AT_SPI_BUS_ADDRESS"), nullptr);
    EXPECT_EQ(getenv("DISPLAY"), nullptr);
  }
  EXPECT_EQ(ChangedSince(environment), std::vector<std::string>{});
  unsetenv("DISPLAY");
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
    for (;;) pause();  // until the signal ends the program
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

// ---- trelbick-sim --engine chromium stopped by a signal ----------------------------------------

// Eight targets, so that the walk is still going when the signal comes.
std::string LongRun() {
  std::string items;
  for (int i = 1; i <= 8; ++i) {
    items += std::string(i > 1 ? ",\n" : "") + "{\"id\": \"i" + std::to_string(i) +
             "\", \"date_row\": \"撮影日: 2024年5月" + std::to_string(20 - i) +
             "日 撮影時刻: 水 10:00 GMT+09:00\", \"file_name\": \"i" + std::to_string(i) +
             ".jpg\", \"source\": [\"Pixel 8からアップロード\"]}";
  }
  return "{\"now\": \"2025-03-01 09:05:03\", \"actions\": [{\"set\": \"chkOwn\", \"value\": "
         "true}, {\"press\": \"cmdStart\"}], \"answers\": [{\"title\": \"危険削除条件アラート\", "
         "\"answer\": \"OK\"}], \"items\": [" +
         items + "]}";
}

// The run folders under `base`.
std::vector<std::string> RunFolders(const std::filesystem::path& base) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
    if (entry.path().filename().string().rfind("trelbick-engine-", 0) == 0)
      out.push_back(entry.path().string());
  }
  return out;
}

struct SignalCase {
  const char* name;
  int signal;
  // Sent once the run folder holds this file ("" for the folder itself: the engine is starting),
  // and `after` later.
  const char* file;
  std::chrono::milliseconds after;
};
void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}

class SignalledRun : public ::testing::TestWithParam<SignalCase> {
 protected:
  void SetUp() override {
    const std::string missing = EngineProcesses::MissingPrograms();
    if (!missing.empty()) GTEST_SKIP() << missing;
    std::string base = (std::filesystem::temp_directory_path() / "trelbick-signal-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(base.data()));
    dir_ = base;
    std::filesystem::create_directories(dir_ / "tmp");
    std::ofstream(dir_ / "scenario.json", std::ios::binary) << LongRun();
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty() && !HasFailure()) std::filesystem::remove_all(dir_, ec);
  }
  // Starts trelbick-sim (beside this program) on the scenario with its own temporary folder.
  pid_t Start() {
    const auto sim = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "trelbick-sim";
    std::vector<std::string> argv = {sim.string(),  (dir_ / "scenario.json").string(),
                                     "--engine",    "chromium",
                                     "--documents", (dir_ / "docs").string(),
                                     "--report",    (dir_ / "report.json").string()};
    std::vector<std::string> envs = {"TMPDIR=" + (dir_ / "tmp").string()};
    for (char** e = environ; *e; ++e) {
      if (std::string(*e).rfind("TMPDIR=", 0) != 0) envs.emplace_back(*e);
    }
    std::vector<char*> argp, envp;
    for (auto& a : argv) argp.push_back(a.data());
    for (auto& e : envs) envp.push_back(e.data());
    argp.push_back(nullptr);
    envp.push_back(nullptr);
    const std::string out = (dir_ / "out.txt").string();
    const pid_t child = fork();
    if (child == 0) {
      if (!freopen(out.c_str(), "w", stdout) || dup2(fileno(stdout), 2) < 0) _exit(126);
      execve(argp[0], argp.data(), envp.data());
      _exit(127);
    }
    return child;
  }
  std::filesystem::path dir_;
};

TEST_P(SignalledRun, LeavesNoRunFolderAndAWholeReportOrNone) {
  const SignalCase& c = GetParam();
  const pid_t program = Start();
  ASSERT_GT(program, 0);
  // Waits for the moment, the program still running.
  std::string folder;
  const auto until = std::chrono::steady_clock::now() + 60s;
  int status = 0;
  bool ended = false;
  while (std::chrono::steady_clock::now() < until && !ended) {
    const auto folders = RunFolders(dir_ / "tmp");
    if (!folders.empty()) folder = folders.front();
    if (!folder.empty() && (!*c.file || std::filesystem::exists(folder + "/" + c.file))) break;
    ended = waitpid(program, &status, WNOHANG) == program;
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_FALSE(ended) << "the run ended before the signal";
  ASSERT_FALSE(folder.empty()) << "no run folder within 60 s";
  std::this_thread::sleep_for(c.after);
  kill(program, c.signal);
  const auto reaped_by = std::chrono::steady_clock::now() + 30s;
  while (waitpid(program, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < reaped_by)
    std::this_thread::sleep_for(20ms);
  if (std::chrono::steady_clock::now() >= reaped_by) {
    kill(program, SIGKILL);
    waitpid(program, &status, 0);
    FAIL() << "the program did not end within 30 s of the signal";
  }
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
  EXPECT_EQ(LeftAfter(folder, 5s), std::vector<pid_t>{});
  EXPECT_EQ(RunFolders(dir_ / "tmp"), std::vector<std::string>{});
  // The report: none, or a whole one.
  const auto report = dir_ / "report.json";
  if (std::filesystem::exists(report)) {
    std::ifstream in(report, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    JsonError error;
    EXPECT_TRUE(ParseJson(text.str(), error))
        << "a report that is not whole (" << text.str().size() << " bytes): " << error.message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalledRun,
    ::testing::Values(SignalCase{"sigint_in_the_walk", SIGINT, "started", 1500ms},
                      SignalCase{"sigterm_in_the_walk", SIGTERM, "started", 800ms},
                      SignalCase{"sigterm_while_starting", SIGTERM, "", 0ms}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace trel::engine
