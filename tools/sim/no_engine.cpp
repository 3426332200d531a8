// A build without an engine: `--engine chromium` is refused with what to install.
#include "sim_command/built_in_engine.h"

namespace trel::simcmd {

PageEngineStarter BuiltInEngine(const std::vector<std::string>&) {
  return {};
}

}  // namespace trel::simcmd
