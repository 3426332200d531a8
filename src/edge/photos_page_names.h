// How the Google Photos page is told by its names: the Edge window that shows it, and the viewer's
// document while it shows a photo or a video.
#pragma once

#include <string>

#include "edge/page_ids.h"

namespace trel::edge {

// The window's title holds the Google Photos suffix from its third character on (an occurrence
// in the first two characters does not count; a shorter title never matches).
bool IsPhotosWindowTitle(const std::string& title, const page::PageIds& ids);

// The document's name starts with the kind of the item the viewer shows, photo or video.
bool IsItemDocumentName(const std::string& name, const page::PageIds& ids);

}  // namespace trel::edge
