// The platform's control types by name ("Button" is 50000), as the page's structure files and
// the simulator's scenarios write them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace trel::uia {

// The name of a control type id; empty for an id that is not a control type.
std::string_view ControlTypeName(int32_t id);
// The id of a control type name; none for a name that is not one.
std::optional<int32_t> ControlTypeId(std::string_view name);

}  // namespace trel::uia
