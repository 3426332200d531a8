#include "app/name_list.h"

#include <gtest/gtest.h>

namespace trel::test {
namespace {

struct SplitCase {
  const char* text;
  std::set<std::string> names;
};

class SplitNames : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitNames, CutsTheLinesOfTheBox) {
  std::set<std::string> names;
  SplitNameList(GetParam().text, "\r\n", names);
  EXPECT_EQ(names, GetParam().names) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitNames,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"   \r\n\r\n  ", {}},
                      SplitCase{"　\r\n　　", {}},
                      SplitCase{"CAM X1\r\n  CAM X1  \r\n\r\ncam x1", {"CAM X1", "cam x1"}},
                      SplitCase{"a\r\nb", {"a", "b"}},      // last line without a break
                      SplitCase{"a\r\nb\r\n", {"a", "b"}},  //
                      SplitCase{"Canon EOS  R5\r\n", {"Canon EOS  R5"}},  // inner blanks stay
                      SplitCase{"ＣＡＭ\r\nCAM", {"ＣＡＭ", "CAM"}},      // widths kept apart
                      SplitCase{"a\rb\r\nc\nd", {"a\rb", "c\nd"}},  // lone CR or LF stays inside
                      SplitCase{"　山田\r\n", {"　山田"}},          // only ASCII blanks trimmed
                      SplitCase{"=cmd|' /C calc'!A0\r\n", {"=cmd|' /C calc'!A0"}}));

TEST(SplitNames, AddsToWhatTheSetHolds) {
  std::set<std::string> names{"x"};
  SplitNameList("y\r\nx", "\r\n", names);
  EXPECT_EQ(names, (std::set<std::string>{"x", "y"}));
}

TEST(SplitNames, ListsBeyondSixteenBitPositionsAreSplitWhole) {
  std::string text;
  std::set<std::string> expected;
  for (int i = 0; i < 5000; ++i) {
    std::string name = "camera-" + std::to_string(i);
    text += name + "\r\n";
    expected.insert(name);
  }
  ASSERT_GT(text.size(), 40000u);
  std::set<std::string> names;
  SplitNameList(text, "\r\n", names);
  EXPECT_EQ(names, expected);
}

TEST(SplitNames, EmptinessTest) {
  EXPECT_TRUE(NameListIsEmpty(" \r\n　"));
  EXPECT_FALSE(NameListIsEmpty(" \r\n　x"));
  EXPECT_FALSE(NameListIsEmpty("\r"));
}

}  // namespace
}  // namespace trel::test
