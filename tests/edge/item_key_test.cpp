#include "edge/item_key.h"

#include <gtest/gtest.h>

namespace trel::edge {
namespace {

struct KeyCase {
  const char* address;
  const char* key;  // null: no key
};

const KeyCase kKeyCases[] = {
    {"https://photos.google.com/photo/AF1QipN", "AF1QipN"},
    {"https://photos.google.com/u/1/photo/AF1QipN", "AF1QipN"},
    {"https://photos.google.com/album/AB12/photo/AF1QipN", "AF1QipN"},
    {"https://photos.google.com/u/2/album/AB12/photo/AF1QipN", "AF1QipN"},
    {"https://photos.google.com/share/S9x/photo/AF1QipN?key=K7z", "AF1QipN"},
    {"https://photos.google.com/photo/AF1QipN#frag", "AF1QipN"},
    {"https://photos.google.com/photo/AF1QipN/", "AF1QipN"},
    {"https://PHOTOS.google.com/photo/AF1QipN", "AF1QipN"},
    {"https://photos.google.com/photo/AF1QipN?authuser=0&photo=other", "AF1QipN"},
    // An album whose id reads "photo" is not the item.
    {"https://photos.google.com/album/photo/photo/X1", "X1"},
    // No item.
    {"https://photos.google.com/", nullptr},
    {"https://photos.google.com", nullptr},
    {"https://photos.google.com/photo/", nullptr},
    {"https://photos.google.com/photo", nullptr},
    {"https://photos.google.com/album/AB12", nullptr},
    {"https://photos.google.com/search/photo", nullptr},
    {"https://photos.google.com/photos/AF1QipN", nullptr},
    {"https://photos.google.com?x=/photo/AF1QipN", nullptr},
    {"https://photos.google.com#/photo/AF1QipN", nullptr},
    // Another host.
    {"https://photos.google.com.evil.example/photo/AF1QipN", nullptr},
    {"https://evil.example/photos.google.com/photo/AF1QipN", nullptr},
    {"https://photos.google.com:8080/photo/AF1QipN", nullptr},
    {"https://www.google.com/photo/AF1QipN", nullptr},
    {"photos.google.com/photo/AF1QipN", nullptr},
    {"", nullptr},
    {"about:blank", nullptr},
    {"写真 - Google フォト", nullptr},
};

TEST(ItemKey, IsTheSegmentAfterTheLastPhotoSegmentOnGooglePhotosOnly) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.address);
    const auto key = ItemKey(c.address);
    if (c.key == nullptr) {
      EXPECT_FALSE(key.has_value()) << *key;
    } else {
      ASSERT_TRUE(key.has_value());
      EXPECT_EQ(*key, c.key);
    }
  }
}

}  // namespace
}  // namespace trel::edge
