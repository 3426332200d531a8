#include "atspi/atspi_status.h"

#include <gtest/gtest.h>

namespace trel::atspi {
namespace {

TEST(AtspiStatus, AGoneNodeOrBrowserIsElementNotAvailableAnyOtherErrorAFailure) {
  struct Case {
    const char* message;
    uia::Status status;
  };
  const Case cases[] = {
      // What Chromium answers once it has dropped a node.
      {"Method \"Get\" with signature \"ss\" on interface \"org.freedesktop.DBus.Properties\" "
       "could not be processed as object /org/a11y/atspi/accessible/341 does not exist",
       uia::kElementNotAvailable},
      // The browser itself gone from the bus.
      {"The name :1.7 was not provided by any .service files", uia::kElementNotAvailable},
      {"GDBus.Error:org.freedesktop.DBus.Error.ServiceUnknown: The name is not activatable",
       uia::kElementNotAvailable},
      {"org.freedesktop.DBus.Error.UnknownObject: no such object", uia::kElementNotAvailable},
      // A method the object does not have is not a gone node.
      {"Method \"DoAction\" with signature \"i\" on interface \"org.a11y.atspi.Action\" doesn't "
       "exist",
       uia::kEFail},
      {"Did not receive a reply (timeout)", uia::kEFail},
  };
  for (const Case& c : cases) {
    GError* error = g_error_new_literal(g_quark_from_static_string("test"), 1, c.message);
    EXPECT_EQ(StatusOfError(error), c.status) << c.message;
    g_error_free(error);
  }
  EXPECT_EQ(StatusOfError(nullptr), uia::kOk);
}

}  // namespace
}  // namespace trel::atspi
