// The simulator command: the tool's whole run on a simulated Edge, from a scenario file.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace trel::simcmd {

// Runs `trelbick-sim` with `args` (its usage is `kUsage`, printed by `--help`).
// Exit code 0 when the scenario ran or the usage was asked for, 2 on bad input.
int RunSimCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace trel::simcmd
