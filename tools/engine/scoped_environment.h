// Variables of this process's environment changed for as long as their owner lives: when it ends,
// each has its value from before again, or is unset again if it was unset.
#pragma once

#include <optional>
#include <string>

namespace trel::engine {

// Owners may end in any order: a variable that a later owner changed too keeps that owner's value
// until it ends as well, and then comes back to its value from before either changed it.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  // Sets `name` to `value`, or unsets it when there is none, until Restore.
  void Set(const std::string& name, const std::optional<std::string>& value);
  // Gives back every variable changed its value from before; harmless to call again.
  void Restore();
};

}  // namespace trel::engine
