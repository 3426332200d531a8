#include "atspi/property_condition.h"

#include <algorithm>

namespace trel::atspi {
namespace {

int CostOf(int32_t property_id) {
  switch (property_id) {
    case uia::kControlTypePropertyId:
      return 0;
    case uia::kNamePropertyId:
      return 1;
    default:
      return 2;
  }
}

bool Flatten(const uia::Condition& condition, std::vector<const PropertyCondition*>& out) {
  if (dynamic_cast<const TrueCondition*>(&condition)) return true;
  if (auto* property = dynamic_cast<const PropertyCondition*>(&condition)) {
    out.push_back(property);
    return true;
  }
  if (auto* both = dynamic_cast<const AndCondition*>(&condition)) {
    return both->first() && both->second() && Flatten(*both->first(), out) &&
           Flatten(*both->second(), out);
  }
  return false;
}

}  // namespace

std::optional<std::vector<const PropertyCondition*>> FlattenCondition(
    const uia::Condition& condition) {
  std::vector<const PropertyCondition*> out;
  if (!Flatten(condition, out)) return std::nullopt;
  std::stable_sort(out.begin(), out.end(), [](const auto* a, const auto* b) {
    return CostOf(a->property_id()) < CostOf(b->property_id());
  });
  return out;
}

uia::Result<bool> MatchAll(const std::vector<const PropertyCondition*>& conditions,
                           const PropertyRead& read) {
  for (const PropertyCondition* condition : conditions) {
    auto value = read(condition->property_id());
    if (!value.ok()) return {value.status, false};
    if (value.value != condition->value()) return {uia::kOk, false};
  }
  return {uia::kOk, true};
}

}  // namespace trel::atspi
