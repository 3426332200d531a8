// The report of a run on a simulated window, as JSON: the messages, the status texts, the counts,
// what went to the trash, the logs, the page structure files and the controls at the end.
#pragma once

#include <string>
#include <vector>

#include "sim/sim_edge.h"
#include "sim/sim_window.h"
#include "walk/run_state.h"

namespace trel::simcmd {

// `run` may be null (the tool never started).
std::string Report(sim::SimWindow& window, const RunState* run,
                   const std::vector<std::string>& trashed,
                   const std::vector<sim::TrashPress>& presses,
                   const std::vector<std::string>& logs,
                   const std::vector<std::string>& page_dumps);

}  // namespace trel::simcmd
