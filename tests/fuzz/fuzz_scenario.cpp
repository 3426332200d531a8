// The scenario reader on any text: it reads it or names the place of the fault, never crashes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sim_command/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto scenario = trel::simcmd::ReadScenario(text, error);
  if (!scenario && error.empty()) std::abort();
  if (scenario && !error.empty()) std::abort();
  return 0;
}
