// One accessible of the browser's AT-SPI tree, read through libatspi: every read answers with the
// tool's status codes, and an accessible whose node is gone answers kElementNotAvailable.
#pragma once

#include <atspi/atspi.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "atspi/gobject_ref.h"
#include "uia/automation.h"

namespace trel::atspi {

using AccessibleRef = GRef<AtspiAccessible>;

// The role; kElementNotAvailable once the node is gone (the browser first answers role "invalid"
// and state DEFUNCT for a while, then every call fails).
uia::Result<AtspiRole> RoleOf(AtspiAccessible* accessible);
// The name; kElementNotAvailable once the node is gone (an empty name is confirmed by a role
// read, the only name a gone node answers).
uia::Result<std::string> NameOf(AtspiAccessible* accessible);
// The name alone, for a node whose role was just read: a gone node's is empty.
uia::Result<std::string> NameRead(AtspiAccessible* accessible);
// The object attributes (Chromium gives a page element's HTML class and id as "class" and "id").
uia::Result<std::map<std::string, std::string>> AttributesOf(AtspiAccessible* accessible);
// Enabled and sensitive, both.
uia::Result<bool> IsEnabled(AtspiAccessible* accessible);
// A document attribute ("URI", "Title"); empty when the accessible is no document.
uia::Result<std::string> DocumentAttribute(AtspiAccessible* accessible, const char* name);
// The name of the accessible's first action; empty when it has none.
uia::Result<std::string> FirstActionName(AtspiAccessible* accessible);
// Runs the first action.
uia::Status DoFirstAction(AtspiAccessible* accessible);
// The children in tree order, in one call where the node offers the Collection interface (every
// node of Chromium's does), else a count and one call a child.
uia::Result<std::vector<AccessibleRef>> ChildrenOf(AtspiAccessible* accessible);
// The nodes below the accessible (its children only, unless `traverse`) whose role is one of
// `roles`, in tree order, in one call; none when the node does not offer the Collection interface.
std::optional<uia::Result<std::vector<AccessibleRef>>> BelowWithRoles(
    AtspiAccessible* accessible, const std::vector<AtspiRole>& roles, bool traverse);
// The children by count and index, one call a child.
uia::Result<std::vector<AccessibleRef>> ChildrenOneByOne(AtspiAccessible* accessible);
uia::Result<AccessibleRef> ParentOf(AtspiAccessible* accessible);
uia::Result<int32_t> IndexInParent(AtspiAccessible* accessible);
// The number at the end of the object's D-Bus path (/org/a11y/atspi/accessible/1471): the browser
// gives every node a new one and never reuses it. 0 for the application's root.
int64_t PathNumber(AtspiAccessible* accessible);

// Whether an action of that name carries out the element's own action (a press), as UI
// Automation's Invoke pattern does; Chromium gives every node a default action, most of which do
// nothing of the kind.
bool IsInvokeAction(const std::string& action_name);

}  // namespace trel::atspi
