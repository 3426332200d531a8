#include "edge/photos_page_names.h"

#include <gtest/gtest.h>

namespace trel::edge {
namespace {

struct NameCase {
  const char* name;
  bool matches;
};

class PhotosWindowTitles : public ::testing::TestWithParam<NameCase> {};

TEST_P(PhotosWindowTitles, SuffixFromTheThirdCharacterOn) {
  EXPECT_EQ(IsPhotosWindowTitle(GetParam().name, page::PageIds{}), GetParam().matches);
}

// Characters, not bytes: two Japanese characters before the suffix are enough.
INSTANTIATE_TEST_SUITE_P(Table, PhotosWindowTitles,
                         ::testing::Values(NameCase{"写真 - Google フォト - Microsoft Edge", true},
                                           NameCase{"写真 - Google フォト", true},
                                           NameCase{"ab - Google フォト", true},
                                           NameCase{"a - Google フォト", false},
                                           NameCase{" - Google フォト", false},
                                           NameCase{"写真 - google フォト", false},
                                           NameCase{"写", false}, NameCase{"", false}));

class ItemDocumentNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ItemDocumentNames, StartsWithTheKind) {
  EXPECT_EQ(IsItemDocumentName(GetParam().name, page::PageIds{}), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(Table, ItemDocumentNames,
                         ::testing::Values(NameCase{"写真 - 2024/05/01", true},
                                           NameCase{"動画 - 2024/05/01", true},
                                           NameCase{"写真", true}, NameCase{"アルバム 写真", false},
                                           NameCase{"Google フォト", false}, NameCase{"", false}));

}  // namespace
}  // namespace trel::edge
