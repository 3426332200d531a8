// Where in the tool a call was made: the file and line of the call site, as a default argument
// given as CallSite::Current() receives them.
#pragma once

namespace trel::uia {

struct CallSite {
  const char* file = "";
  int line = 0;
  static constexpr CallSite Current(const char* file = __builtin_FILE(),
                                    int line = __builtin_LINE()) {
    return {file, line};
  }
};

}  // namespace trel::uia
