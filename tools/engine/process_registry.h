// The process groups the engine has started, known to the signal handlers, so that an interrupted
// run ends them too.
#pragma once

#include <sys/types.h>

namespace trel::engine {

void RegisterGroup(pid_t group);
void UnregisterGroup(pid_t group);

// On SIGINT, SIGTERM and SIGHUP: kills every registered group, then ends the program as the
// signal would have. Installed once; harmless to call again.
void EndGroupsOnSignals();

}  // namespace trel::engine
