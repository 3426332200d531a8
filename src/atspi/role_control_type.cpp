#include "atspi/role_control_type.h"

#include "uia/automation.h"

namespace trel::atspi {
namespace {

// Control types the page's tree does not use, named here only.
constexpr int32_t kCheckBox = 50002;
constexpr int32_t kComboBox = 50003;
constexpr int32_t kEdit = 50004;
constexpr int32_t kHyperlink = 50005;
constexpr int32_t kListItem = 50007;
constexpr int32_t kList = 50008;
constexpr int32_t kMenu = 50009;
constexpr int32_t kMenuItem = 50011;
constexpr int32_t kProgressBar = 50012;
constexpr int32_t kRadioButton = 50013;
constexpr int32_t kStatusBar = 50017;
constexpr int32_t kTabItem = 50019;
constexpr int32_t kToolBar = 50021;
constexpr int32_t kTable = 50036;

}  // namespace

// Chromium maps each of its own roles to one AT-SPI role on Linux and to one control type on
// Windows; this joins the two for the roles a web page can produce. Generic containers, sections,
// paragraphs, landmarks and groups are all Group on Windows, a heading is Text, a dialog Window.
int32_t ControlTypeOfRole(AtspiRole role) {
  switch (role) {
    case ATSPI_ROLE_DOCUMENT_WEB:
    case ATSPI_ROLE_DOCUMENT_FRAME:
    case ATSPI_ROLE_INTERNAL_FRAME:
      return uia::kDocument;
    case ATSPI_ROLE_PUSH_BUTTON:
    case ATSPI_ROLE_TOGGLE_BUTTON:
      return uia::kButton;
    case ATSPI_ROLE_HEADING:
    case ATSPI_ROLE_STATIC:
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_LABEL:
    case ATSPI_ROLE_CAPTION:
      return uia::kText;
    case ATSPI_ROLE_PANEL:
    case ATSPI_ROLE_SECTION:
    case ATSPI_ROLE_PARAGRAPH:
    case ATSPI_ROLE_FORM:
    case ATSPI_ROLE_LANDMARK:
    case ATSPI_ROLE_ARTICLE:
    case ATSPI_ROLE_BLOCK_QUOTE:
    case ATSPI_ROLE_FOOTER:
    case ATSPI_ROLE_HEADER:
    case ATSPI_ROLE_GROUPING:
    case ATSPI_ROLE_DESCRIPTION_LIST:
    case ATSPI_ROLE_COMMENT:
    case ATSPI_ROLE_CONTENT_DELETION:
    case ATSPI_ROLE_CONTENT_INSERTION:
    case ATSPI_ROLE_LOG:
      return uia::kGroup;
    case ATSPI_ROLE_DIALOG:
    case ATSPI_ROLE_ALERT:
      return uia::kWindow;
    case ATSPI_ROLE_IMAGE:
    case ATSPI_ROLE_CANVAS:
      return uia::kImage;
    case ATSPI_ROLE_MENU_BAR:
      return uia::kMenuBar;
    case ATSPI_ROLE_MENU:
      return kMenu;
    case ATSPI_ROLE_MENU_ITEM:
      return kMenuItem;
    case ATSPI_ROLE_LIST:
    case ATSPI_ROLE_LIST_BOX:
      return kList;
    case ATSPI_ROLE_LIST_ITEM:
      return kListItem;
    case ATSPI_ROLE_LINK:
      return kHyperlink;
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_PASSWORD_TEXT:
      return kEdit;
    case ATSPI_ROLE_CHECK_BOX:
      return kCheckBox;
    case ATSPI_ROLE_RADIO_BUTTON:
      return kRadioButton;
    case ATSPI_ROLE_COMBO_BOX:
      return kComboBox;
    case ATSPI_ROLE_PROGRESS_BAR:
      return kProgressBar;
    case ATSPI_ROLE_STATUS_BAR:
      return kStatusBar;
    case ATSPI_ROLE_PAGE_TAB:
      return kTabItem;
    case ATSPI_ROLE_TOOL_BAR:
      return kToolBar;
    case ATSPI_ROLE_TABLE:
      return kTable;
    default:
      return uia::kPane;
  }
}

std::vector<AtspiRole> RolesOfControlType(int32_t control_type) {
  std::vector<AtspiRole> roles;
  for (int role = 0; role < ATSPI_ROLE_LAST_DEFINED; ++role) {
    if (ControlTypeOfRole(static_cast<AtspiRole>(role)) == control_type)
      roles.push_back(static_cast<AtspiRole>(role));
  }
  return roles;
}

}  // namespace trel::atspi
