// The built-in sample scenario of the simulator command.
#pragma once

namespace trel::simcmd {

const char* SampleScenario();

}  // namespace trel::simcmd
