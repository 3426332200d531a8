// The engine this build of `trelbick-sim` runs `--engine chromium` on: the Chromium engine where
// the build found libatspi (tools/engine/built_in_engine.cpp), else none (tools/sim/no_engine.cpp).
#pragma once

#include <string>
#include <vector>

#include "sim_command/page_engine.h"

namespace trel::simcmd {

// The starter of the built-in engine for a run of the command with `args`, empty in a build without
// one. A run on the engine is made ready for signals here, before it starts: its report is left
// whole or removed.
PageEngineStarter BuiltInEngine(const std::vector<std::string>& args);

}  // namespace trel::simcmd
