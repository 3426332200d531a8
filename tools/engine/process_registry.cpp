#include "process_registry.h"

#include <signal.h>

#include <array>
#include <atomic>

namespace trel::engine {
namespace {

// Lock-free slots, so that the signal handler may read them.
std::array<std::atomic<pid_t>, 32> g_groups{};
std::atomic<bool> g_installed{false};

void KillGroupsAndDie(int signal_number) {
  for (auto& slot : g_groups) {
    const pid_t group = slot.load();
    if (group > 0) kill(-group, SIGKILL);
  }
  ::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

void RegisterGroup(pid_t group) {
  for (auto& slot : g_groups) {
    pid_t empty = 0;
    if (slot.compare_exchange_strong(empty, group)) return;
  }
}

void UnregisterGroup(pid_t group) {
  for (auto& slot : g_groups) {
    pid_t expected = group;
    slot.compare_exchange_strong(expected, 0);
  }
}

void EndGroupsOnSignals() {
  if (g_installed.exchange(true)) return;
  struct sigaction action {};
  action.sa_handler = KillGroupsAndDie;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
}

}  // namespace trel::engine
