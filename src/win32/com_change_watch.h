// A watch on a subtree's changes as UI Automation tells of them: its structure-changed events and
// the property-changed events of the properties a look reads, counted as they come.
#pragma once

#include "uia/automation.h"

struct IUIAutomation;
struct IUIAutomationElement;

namespace trel::win32 {

// Registers the watch's handlers with `automation` on `root`'s subtree; they are removed when the
// watch goes. The status of the registration that failed (the other one then removed) otherwise.
uia::Result<uia::ChangeWatchRef> WatchComChanges(IUIAutomation* automation,
                                                 IUIAutomationElement* root);

}  // namespace trel::win32
