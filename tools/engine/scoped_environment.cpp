#include "scoped_environment.h"

#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace trel::engine {
namespace {

// A variable one owner changed, and what it was before.
struct Change {
  const ScopedEnvironment* owner;
  std::string name;
  std::optional<std::string> before;
};

// Every change still owned, in the order they were made; never destroyed, so that an owner that
// ends while the program ends still finds it.
struct Changes {
  std::mutex lock;
  std::vector<Change> made;
};
Changes& Shared() {
  static Changes* changes = new Changes();
  return *changes;
}

std::optional<std::string> ValueOf(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

void Apply(const std::string& name, const std::optional<std::string>& value) {
  if (value)
    setenv(name.c_str(), value->c_str(), 1);
  else
    unsetenv(name.c_str());
}

}  // namespace

ScopedEnvironment::~ScopedEnvironment() {
  Restore();
}

void ScopedEnvironment::Set(const std::string& name, const std::optional<std::string>& value) {
  std::lock_guard<std::mutex> hold(Shared().lock);
  bool changed_before = false;
  for (const Change& change : Shared().made)
    changed_before = changed_before || (change.owner == this && change.name == name);
  if (!changed_before) Shared().made.push_back(Change{this, name, ValueOf(name)});
  Apply(name, value);
}

void ScopedEnvironment::Restore() {
  std::lock_guard<std::mutex> hold(Shared().lock);
  auto& made = Shared().made;
  for (std::size_t i = made.size(); i-- > 0;) {
    if (made[i].owner != this) continue;
    // A later change of the same variable stays in force; it is the one to end on this value.
    Change* later = nullptr;
    for (std::size_t j = i + 1; j < made.size() && !later; ++j) {
      if (made[j].name == made[i].name) later = &made[j];
    }
    if (later)
      later->before = made[i].before;
    else
      Apply(made[i].name, made[i].before);
    made.erase(made.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace trel::engine
