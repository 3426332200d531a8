// What a failed AT-SPI call means to the tool: an accessible that is gone, or a call that failed.
#pragma once

#include <glib.h>

#include <string_view>

#include "uia/automation.h"

namespace trel::atspi {

// True when a D-Bus error's text says that the object (or the whole browser) is no longer there.
bool NamesGoneObject(std::string_view message);

// kElementNotAvailable for an error that names a gone object, kEFail for any other error, kOk for
// none.
uia::Status StatusOfError(const GError* error);

}  // namespace trel::atspi
