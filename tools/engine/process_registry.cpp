#include "process_registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "common/json.h"
#include "linux/linux_clock.h"

namespace trel::engine {
namespace {

using namespace std::chrono_literals;

// Lock-free slots of a fixed number, so that the signal handler may read them.
std::array<std::atomic<pid_t>, kMaxGroups> g_groups{};
std::atomic<bool> g_installed{false};
// The watching thread's end of its pipe, in the process that started it (a forked child starts
// its own), and the signal caught.
std::atomic<int> g_wake_fd{-1};
std::atomic<pid_t> g_watching_pid{0};
std::atomic<int> g_caught{0};

// What the watching thread cleans up; never destroyed, so that the thread may read it while the
// program ends.
struct Leftovers {
  std::mutex lock;
  std::vector<std::string> folders;
  std::string report;
};
Leftovers& Shared() {
  static Leftovers* leftovers = new Leftovers();
  return *leftovers;
}

void KillGroups() {
  for (auto& slot : g_groups) {
    const pid_t group = slot.load();
    if (group > 0) kill(-group, SIGKILL);
  }
}

// Ends the program as the signal would have.
[[noreturn]] void DieOf(int signal_number) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);
}

// Async-signal-safe: kills the groups and wakes the watching thread, which ends the program once
// it has cleaned up; in a process with no watching thread, ends the program at once. The thread
// the signal came to goes on meanwhile (holding it could hold a lock the watching thread needs,
// such as the allocator's in the middle of a fork); a program that reaches its end waits for the
// watching thread (WaitForCleanUp).
void OnSignal(int signal_number) {
  KillGroups();
  int expected = 0;
  g_caught.compare_exchange_strong(expected, signal_number);
  const int fd = g_wake_fd.load();
  if (fd >= 0 && g_watching_pid.load() == getpid()) {
    const auto byte = static_cast<unsigned char>(signal_number);
    if (write(fd, &byte, 1) == 1) return;
  }
  DieOf(signal_number);
}

void EndProcessesOf(const std::string& folder, Clock& clock) {
  const WaitTime until = clock.WaitClock() + 3s;
  for (auto left = ProcessesOfRunFolder(folder); !left.empty() && clock.WaitClock() < until;
       left = ProcessesOfRunFolder(folder)) {
    for (pid_t pid : left) kill(pid, SIGKILL);
    clock.Sleep(20ms);
  }
}

// A report that is empty or not a whole JSON text was not written to its end.
void RemoveUnfinishedReport(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  JsonError error;
  if (text.str().empty() || !ParseJson(text.str(), error)) std::filesystem::remove(path, ec);
}

void CleanUpAfterSignal() {
  std::vector<std::string> folders;
  std::string report;
  {
    std::lock_guard<std::mutex> hold(Shared().lock);
    folders = Shared().folders;
    report = Shared().report;
  }
  linux_platform::LinuxClock clock;
  for (const std::string& folder : folders) {
    EndProcessesOf(folder, clock);
    std::error_code ec;
    for (int tries = 0; tries < 3 && std::filesystem::exists(folder, ec); ++tries) {
      std::filesystem::remove_all(folder, ec);
      if (std::filesystem::exists(folder, ec)) clock.Sleep(100ms);
    }
  }
  RemoveUnfinishedReport(report);
}

void Watch(int fd) {
  unsigned char byte = 0;
  while (read(fd, &byte, 1) != 1) {
    if (errno != EINTR) return;
  }
  CleanUpAfterSignal();
  DieOf(byte);
}

// A program that reaches its end while the watching thread cleans up waits for it: the thread ends
// the program as the signal would have.
void WaitForCleanUp() {
  if (g_caught.load() == 0 || g_watching_pid.load() != getpid()) return;
  linux_platform::LinuxClock clock;
  const WaitTime until = clock.WaitClock() + 30s;
  while (clock.WaitClock() < until) clock.Sleep(50ms);
}

// The thread lives as long as the process: it sleeps on its pipe until a signal comes, and then
// ends the program itself. The signals are blocked in it, so that they come to another thread.
void StartWatching() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  sigset_t signals, before;
  sigemptyset(&signals);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
  pthread_sigmask(SIG_BLOCK, &signals, &before);
  std::thread(Watch, fds[0]).detach();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  g_wake_fd = fds[1];
  g_watching_pid = getpid();
}

// Whether process `pid` runs with `marker` in its environment.
bool HasEnvironment(const std::string& pid, const std::string& marker) {
  std::ifstream in("/proc/" + pid + "/environ", std::ios::binary);
  std::string entry;
  while (std::getline(in, entry, '\0')) {
    if (entry == marker) return true;
  }
  return false;
}

}  // namespace

bool RegisterGroup(pid_t group) {
  for (auto& slot : g_groups) {
    pid_t empty = 0;
    if (slot.compare_exchange_strong(empty, group)) return true;
  }
  return false;
}

void UnregisterGroup(pid_t group) {
  for (auto& slot : g_groups) {
    pid_t expected = group;
    slot.compare_exchange_strong(expected, 0);
  }
}

void RegisterRunFolder(const std::string& folder) {
  std::lock_guard<std::mutex> hold(Shared().lock);
  Shared().folders.push_back(folder);
}

void UnregisterRunFolder(const std::string& folder) {
  std::lock_guard<std::mutex> hold(Shared().lock);
  auto& folders = Shared().folders;
  folders.erase(std::remove(folders.begin(), folders.end(), folder), folders.end());
}

void RegisterReport(const std::string& path) {
  std::lock_guard<std::mutex> hold(Shared().lock);
  Shared().report = path;
}

void CleanUpOnSignals() {
  if (g_watching_pid.load() != getpid()) StartWatching();
  if (g_installed.exchange(true)) return;
  std::atexit(WaitForCleanUp);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
}

std::vector<pid_t> ProcessesOfRunFolder(const std::string& folder) {
  std::vector<pid_t> out;
  if (folder.empty()) return out;
  const std::string marker = "XDG_RUNTIME_DIR=" + folder;
  DIR* proc = opendir("/proc");
  if (!proc) return out;
  while (dirent* entry = readdir(proc)) {
    const std::string name = entry->d_name;
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::atoi(name.c_str());
    if (pid != getpid() && HasEnvironment(name, marker)) out.push_back(pid);
  }
  closedir(proc);
  return out;
}

}  // namespace trel::engine
