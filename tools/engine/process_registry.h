// What a run on the engine leaves behind if a signal ends the program (the process groups it
// started, its run folder, a report not yet written whole), known to the signal handlers, so that
// an interrupted run cleans them up too.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace trel::engine {

// A process group for the signal handlers to kill; false when the registry holds as many as it
// can (kMaxGroups), and the group is then not known to them.
inline constexpr int kMaxGroups = 32;
[[nodiscard]] bool RegisterGroup(pid_t group);
void UnregisterGroup(pid_t group);

// A run folder to end the processes of and remove; given up once its owner has removed it.
void RegisterRunFolder(const std::string& folder);
void UnregisterRunFolder(const std::string& folder);

// The report file the program writes once its run is over: a signal that comes before it is
// written whole removes it, so that an interrupted run leaves a whole report or none.
void RegisterReport(const std::string& path);

// On SIGINT, SIGTERM and SIGHUP: kills every registered group at once, then (on a thread that
// watches for the signal) ends the processes of every registered run folder, removes the folders
// and a report that is empty or not whole, and ends the program as the signal would have.
// Installed once a process; harmless to call again.
void CleanUpOnSignals();

// The processes that carry `folder` as their XDG_RUNTIME_DIR, which every program of a run does,
// and whatever they start.
std::vector<pid_t> ProcessesOfRunFolder(const std::string& folder);

}  // namespace trel::engine
