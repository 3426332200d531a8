// Counts every call the tool makes through the automation interface, by kind, whatever backend
// answers it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "uia/automation.h"

namespace trel::uia {

// The calls made so far: by the interface's method name, and in all.
struct AutomationCalls {
  std::map<std::string, int64_t> by_kind;
  int64_t total = 0;
  void Add(const char* kind) {
    ++by_kind[kind];
    ++total;
  }
};

// A factory whose automation objects, and every element, list, walker and pattern they give,
// pass each call on to `inner`'s and count it in `calls`.
class CountingAutomationFactory final : public AutomationFactory {
 public:
  CountingAutomationFactory(AutomationFactory& inner, AutomationCalls& calls)
      : inner_(inner), calls_(calls) {}
  Result<AutomationRef> Create() override;

 private:
  AutomationFactory& inner_;
  AutomationCalls& calls_;
};

}  // namespace trel::uia
