// What the program was started to do, read from its command line: a run in its window, the
// page's structure (/dump), or a recording of the viewer moving on (/trace, with a count).
#pragma once

#include <string>
#include <vector>

namespace trel {

struct StartRequest {
  enum class Kind { Window, Dump, Trace, Refused };
  Kind kind = Kind::Window;
  int presses = 0;      // Trace: how many presses of the next button
  std::string refused;  // Refused: the option and its count as given
};

// Reads the program's arguments (without the program's own name). Options are case-insensitive;
// "/trace" may be followed by a count from 1 to 200, and anything else after it is refused. The
// first option counts; other arguments are left alone.
StartRequest ReadStartRequest(const std::vector<std::string>& args);

}  // namespace trel
