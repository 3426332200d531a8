#include "edge/edge_window_state.h"

#include <variant>

namespace trel::edge {

bool edWindowMinimized(const uia::ElementRef& window) {
  if (!window) return false;
  auto state = window->GetCurrentPropertyValue(uia::kWindowVisualStatePropertyId);
  if (!state.ok()) return false;
  const int32_t* value = std::get_if<int32_t>(&state.value);
  return value != nullptr && *value == uia::kWindowVisualStateMinimized;
}

}  // namespace trel::edge
