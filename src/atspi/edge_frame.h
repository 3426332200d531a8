// Edge's window around the browser's page document: headless Chromium has no window of Edge's, so
// the backend presents one, with the views the tool goes through, and the real document inside.
#pragma once

#include <array>
#include <string>

namespace trel::atspi {

struct EdgeFrame {
  std::string window_class = "Chrome_WidgetWin_1";
  // The views from the window down to the one that holds the page, outermost first.
  std::array<std::string, 6> view_classes = {"BrowserRootView",          "NonClientView",
                                             "BrowserFrameViewWin",      "BrowserView",
                                             "SidebarContentsSplitView", "ContentsWebView"};
  std::string document_automation_id = "RootWebArea";
  // Edge's window title: the page's title, then this.
  std::string window_title_suffix = " - 個人 - Microsoft Edge";
  // The page document is the browser's web document whose address begins so.
  std::string address_prefix = "https://photos.google.com/";
};

// The levels of the presented frame: the desktop, the window, then one per view.
inline constexpr int kDesktopLevel = 0;
inline constexpr int kWindowLevel = 1;
inline constexpr int kFirstViewLevel = 2;
inline constexpr int kLastViewLevel = kFirstViewLevel + 5;
// Not a level of the frame: an accessible of the browser.
inline constexpr int kAccessibleLevel = -1;

}  // namespace trel::atspi
