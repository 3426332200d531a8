// The search conditions of the AT-SPI backend and how an element is held against them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "uia/automation.h"

namespace trel::atspi {

// Every condition the tool builds: property equals value, AND of two, or true.
class PropertyCondition final : public uia::Condition {
 public:
  PropertyCondition(int32_t property_id, uia::PropertyValue value)
      : property_id_(property_id), value_(std::move(value)) {}
  int32_t property_id() const { return property_id_; }
  const uia::PropertyValue& value() const { return value_; }

 private:
  int32_t property_id_;
  uia::PropertyValue value_;
};

class AndCondition final : public uia::Condition {
 public:
  AndCondition(uia::ConditionRef first, uia::ConditionRef second)
      : first_(std::move(first)), second_(std::move(second)) {}
  const uia::ConditionRef& first() const { return first_; }
  const uia::ConditionRef& second() const { return second_; }

 private:
  uia::ConditionRef first_;
  uia::ConditionRef second_;
};

class TrueCondition final : public uia::Condition {};

// The property conditions that must all hold, cheapest to read first (the control type, then the
// name, the rest last). None for a condition of another kind.
std::optional<std::vector<const PropertyCondition*>> FlattenCondition(
    const uia::Condition& condition);

// Reads one property of the element being matched.
using PropertyRead = std::function<uia::Result<uia::PropertyValue>(int32_t property_id)>;

// Whether every condition holds for the element, reading its properties in order and stopping at
// the first that does not; the status of a read that fails.
uia::Result<bool> MatchAll(const std::vector<const PropertyCondition*>& conditions,
                           const PropertyRead& read);

}  // namespace trel::atspi
