#include "atspi/role_control_type.h"

#include <gtest/gtest.h>

#include "uia/automation.h"
#include "uia/control_types.h"

namespace trel::atspi {
namespace {

// The roles Chromium gives the elements a viewer page is made of, and the control type its
// Windows provider gives the same elements.
TEST(RoleControlType, GivesTheControlTypeOfChromiumsWindowsProvider) {
  struct Case {
    AtspiRole role;
    const char* element;
    int32_t type;
  };
  const Case cases[] = {
      {ATSPI_ROLE_DOCUMENT_WEB, "the page's document", uia::kDocument},
      {ATSPI_ROLE_PUSH_BUTTON, "<button>", uia::kButton},
      {ATSPI_ROLE_TOGGLE_BUTTON, "aria-pressed button", uia::kButton},
      {ATSPI_ROLE_HEADING, "<h2>", uia::kText},
      {ATSPI_ROLE_STATIC, "a text node", uia::kText},
      {ATSPI_ROLE_PANEL, "role=group", uia::kGroup},
      {ATSPI_ROLE_SECTION, "<div class=…>", uia::kGroup},
      {ATSPI_ROLE_PARAGRAPH, "<p>", uia::kGroup},
      {ATSPI_ROLE_LANDMARK, "<main>", uia::kGroup},
      {ATSPI_ROLE_DIALOG, "role=dialog", uia::kWindow},
      {ATSPI_ROLE_IMAGE, "<img>", uia::kImage},
      {ATSPI_ROLE_MENU_BAR, "role=menubar", uia::kMenuBar},
      {ATSPI_ROLE_LIST, "<ul>", *uia::ControlTypeId("List")},
      {ATSPI_ROLE_LIST_ITEM, "<li>", *uia::ControlTypeId("ListItem")},
      {ATSPI_ROLE_LINK, "<a href>", *uia::ControlTypeId("Hyperlink")},
      {ATSPI_ROLE_ENTRY, "<input>", *uia::ControlTypeId("Edit")},
      {ATSPI_ROLE_TOOL_BAR, "role=toolbar", *uia::ControlTypeId("ToolBar")},
      {ATSPI_ROLE_FRAME, "a browser window (no page element)", uia::kPane},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ControlTypeOfRole(c.role), c.type)
        << c.element << ": " << uia::ControlTypeName(ControlTypeOfRole(c.role));
  }
}

}  // namespace
}  // namespace trel::atspi
