// The backend's connection to the accessibility bus and the browser's page document on it.
#pragma once

#include <functional>

#include "atspi/accessible.h"
#include "atspi/edge_frame.h"

namespace trel::atspi {

class PageConnection {
 public:
  // Connects to the accessibility bus in AT_SPI_BUS_ADDRESS (or the one the session bus names).
  // One connection a process: libatspi cannot be started again once ended, so a connection made
  // after another has ended is not connected.
  explicit PageConnection(EdgeFrame frame);
  ~PageConnection();
  PageConnection(const PageConnection&) = delete;
  PageConnection& operator=(const PageConnection&) = delete;

  // False when libatspi could not start.
  bool connected() const { return connected_; }
  const EdgeFrame& frame() const { return frame_; }

  // The page document: the browser's web document whose address begins with the frame's prefix,
  // looked for again when the one found before is gone or shows another address. Null when none.
  AccessibleRef Document();
  // Whether `accessible` is the page document found last.
  bool IsDocument(AtspiAccessible* accessible) const;

  // Every read of the tree through this connection calls `hook` first (a harness starts the page's
  // clock at the first look of a run, as the tool's own test server does); none by default.
  void OnLook(std::function<void()> hook) { on_look_ = std::move(hook); }
  void Looked() {
    if (on_look_) on_look_();
  }

 private:
  bool StillTheDocument();

  EdgeFrame frame_;
  bool connected_ = false;
  AccessibleRef document_;
  std::function<void()> on_look_;
};

}  // namespace trel::atspi
