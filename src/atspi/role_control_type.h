// The control type a page node of each accessibility role has, as Chromium's Windows provider
// gives it, for the roles Chromium's Linux provider reports.
#pragma once

#include <atspi/atspi-constants.h>

#include <cstdint>
#include <vector>

namespace trel::atspi {

// The control type of an accessible of `role`; Pane for a role with no closer match.
int32_t ControlTypeOfRole(AtspiRole role);
// Every role whose control type is `control_type` (none for a type no role has).
std::vector<AtspiRole> RolesOfControlType(int32_t control_type);

}  // namespace trel::atspi
