// Which item the Google Photos viewer shows, read from the page's address.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trel::edge {

// The item key of a viewer address: the path segment after the last "photo" segment, up to "/",
// "?" or "#", when the host is photos.google.com; none for any other address, and none when that
// segment is missing or empty. "https://photos.google.com/u/1/album/A/photo/X?key=K" gives "X".
std::optional<std::string> ItemKey(std::string_view address);

// The address up to its query or its fragment (the first "?" or "#"): what may be written down of
// it, since a shared album's query carries the key that opens the album to anyone who has it.
std::string_view AddressWithoutQuery(std::string_view address);

}  // namespace trel::edge
