// What stopped a step of the run, as a value, and the one way the person is told of it: the
// start-up checks' and the walk's message boxes (their table is failure.cpp).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "walk/walk_context.h"
#include "window/main_window.h"

namespace trel {

// What happened.
enum class Failed {
  // The start-up checks.
  NotPhotosPage,  // Edge's active page is not Google Photos
  EdgeMinimized,  // Edge's window is minimised: its page would not move on
  NoDocument,     // the page's document element was not found
  NotAnItem,      // the viewer shows no photo or video
  NoViewerParts,  // the viewer or its menu bar was not found
  InfoNotOpened,  // the button that opens the info panel could not be pressed
  NoNextButton,   // the next button was not found
  NoTrashButton,  // the trash button was not found
  // The walk.
  InfoListNotFound,     // the info list was not found, even after a step back and forth
  InfoListUnread,       // the info list's rows could not be read
  TrashNotEnabled,      // the trash button did not answer within 5 seconds
  TrashNotPressed,      // the trash button could not be pressed
  PressWithheld,        // the page no longer showed the item judged: nothing was trashed
  ConfirmNotPressed,    // the confirmation dialog or its button was not found or not pressed
  DeletionNotSeen,      // the confirmation was pressed, but the page did not show the deletion
  NextItemNotShown,     // the viewer did not move on to the next item in time
  EdgeMinimizedInWalk,  // ... and Edge's window is minimised: why it did not
  ErrorStop,            // the walk stops after an error
  PastEnd,              // the walk reached the range's oldest date
  LogNotBegun,          // the log's header cannot be written: go on without the log?
  LogRowNotWritten,     // a row of the log cannot be written: free the file and retry?
  // Not a failure: how many there are, so that all of them can be gone through. Stays last.
  Count,
};

// How many failures there are.
inline constexpr std::size_t kFailureCount = static_cast<std::size_t>(Failed::Count);

struct Failure {
  Failed what;
  std::string text;
  std::string title;
  MsgIcon icon;
  MsgButtons buttons;
  MsgDefault default_button;
  bool to_front;                 // the window comes to the front first
  bool page_structure;           // the page's structure is written first (with the log option on)
  std::string structure_reason;  // what the structure file says it was written for
};

// The failure as the person is told of it; `detail` fills the place its text leaves for it (the
// document's name, the log's path).
Failure FailureOf(Failed what, const std::string& detail = {});

// Tells the person: writes the page's structure, brings the window to the front and shows the
// message box, as the failure says; the answer given.
MsgAnswer ShowFailure(WalkContext& w, const Failure& failure);

}  // namespace trel
