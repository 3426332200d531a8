// The simulator command: the tool's whole run on a simulated Edge, from a scenario file.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "sim_command/page_engine.h"

namespace trel::simcmd {

// Runs `trelbick-sim` with `args` (its usage is `kUsage`, printed by `--help`).
// Exit code 0 when the scenario ran or the usage was asked for, 2 on bad input. `--engine` runs
// on the engine `start_engine` starts; a command built without one refuses it.
int RunSimCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const PageEngineStarter& start_engine = {});

}  // namespace trel::simcmd
