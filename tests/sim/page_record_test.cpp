// The simulated page's record as a checker reads it: which judgings it counts as made under a
// passed item's address, and which item an info list was made for.
#include "sim/page_record.h"

#include <gtest/gtest.h>

namespace trel::sim {
namespace {

struct JudgingCase {
  const char* name;
  std::vector<std::string> left_before_address;
  std::string item;
  std::string address_item;
  bool under_passed_address;
};

class PageRecordJudging : public testing::TestWithParam<JudgingCase> {};

TEST_P(PageRecordJudging, CountsAnotherItemsAddressWhereOneOfTheTwoWasPassed) {
  const JudgingCase& c = GetParam();
  PageRecord record;
  for (const std::string& item : c.left_before_address) record.NoteLeftBeforeAddress(item);
  std::vector<std::string> told;
  record.on_judging = [&told](const std::string& item) { told.push_back(item); };
  record.NoteJudging(c.item, c.address_item);
  ASSERT_EQ(record.judgings().size(), 1u);
  EXPECT_EQ(record.judgings()[0].item, c.item);
  EXPECT_EQ(record.judgings()[0].address_item, c.address_item);
  EXPECT_EQ(record.judgings()[0].under_passed_address, c.under_passed_address);
  EXPECT_EQ(told, std::vector<std::string>{c.item});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageRecordJudging,
    testing::Values(JudgingCase{"OwnAddressOfAPassedItem", {"b"}, "b", "b", false},
                    JudgingCase{"NoItemInTheAddress", {"b"}, "b", "", false},
                    JudgingCase{"AnotherItemNeitherPassed", {"c"}, "b", "a", false},
                    JudgingCase{"AnotherItemTheJudgedOnePassed", {"b"}, "b", "a", true},
                    JudgingCase{"AnotherItemTheAddressedOnePassed", {"a"}, "b", "a", true}),
    [](const testing::TestParamInfo<JudgingCase>& param) { return std::string(param.param.name); });

TEST(PageRecord, KeepsTheJudgingsInOrderAndTheItemOfEachList) {
  PageRecord record;
  record.NoteList(7, "a");
  record.NoteList(9, "b");
  record.NoteJudging("a", "a");
  record.NoteJudging("b", "");
  ASSERT_EQ(record.judgings().size(), 2u);
  EXPECT_EQ(record.judgings()[0].item, "a");
  EXPECT_EQ(record.judgings()[1].item, "b");
  EXPECT_EQ(record.ItemOfList(9), "b");
  EXPECT_EQ(record.ItemOfList(7), "a");
  EXPECT_EQ(record.ItemOfList(8), "");
}

}  // namespace
}  // namespace trel::sim
