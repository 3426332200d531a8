// The simulated page's record as a checker reads it: which judgings it counts as made under a
// passed item's address, and which item an info list was made for.
#include "sim/page_record.h"

#include <gtest/gtest.h>

namespace trel::sim {
namespace {

struct JudgingCase {
  const char* name;
  std::vector<std::string> left_before;  // items left before their address came, before judging
  std::string item;
  std::string address_item;
  bool adjacent;                        // the viewer goes from the one straight to the other
  bool passed_beside;                   // an item passed so was the judged one or beside it
  std::vector<std::string> left_after;  // items left so after the judging
  bool under_passed_address;
};

class PageRecordJudging : public testing::TestWithParam<JudgingCase> {};

TEST_P(PageRecordJudging, CountsAnotherItemsAddressWhereTheWalksCountMayBeOff) {
  const JudgingCase& c = GetParam();
  PageRecord record;
  for (const std::string& item : c.left_before) record.NoteLeftBeforeAddress(item);
  std::vector<std::string> told;
  record.on_judging = [&told](const std::string& item) { told.push_back(item); };
  record.NoteJudging(c.item, c.address_item, c.adjacent, c.passed_beside);
  for (const std::string& item : c.left_after) record.NoteLeftBeforeAddress(item);
  ASSERT_EQ(record.judgings().size(), 1u);
  EXPECT_EQ(record.judgings()[0].item, c.item);
  EXPECT_EQ(record.judgings()[0].address_item, c.address_item);
  EXPECT_EQ(record.UnderPassedAddress(record.judgings()[0]), c.under_passed_address);
  EXPECT_EQ(record.UnderPassedAddress(c.item), c.under_passed_address);
  // Counted for a press only when it took the item whose address the panel was read under.
  EXPECT_EQ(record.UnderPassedAddress(c.item, c.address_item), c.under_passed_address);
  EXPECT_FALSE(record.UnderPassedAddress(c.item, "elsewhere"));
  EXPECT_EQ(told, std::vector<std::string>{c.item});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageRecordJudging,
    testing::Values(
        JudgingCase{"OwnAddressOfAPassedItem", {"b"}, "b", "b", true, true, {}, false},
        JudgingCase{"NoItemInTheAddress", {"b"}, "b", "", false, true, {}, false},
        JudgingCase{"AnotherItemNeitherPassed", {"c"}, "b", "a", false, false, {}, false},
        JudgingCase{"AnotherItemTheJudgedOnePassed", {"b"}, "b", "a", false, true, {}, true},
        JudgingCase{"AnotherItemTheAddressedOnePassed", {"a"}, "b", "a", false, true, {}, true},
        // The judged item is left before its address only after the judging.
        JudgingCase{"TheJudgedOnePassedLater", {}, "b", "a", true, false, {"b"}, true},
        // The item before the judged one was passed; the address names the one after it.
        JudgingCase{"TheNextItemsAddressBesideAPass", {"a"}, "b", "c", true, true, {}, true},
        // A pass far from the judged item does not make the next item's address a passed one.
        JudgingCase{"TheNextItemsAddressAfterAFarPass", {"x"}, "b", "c", true, false, {}, false},
        JudgingCase{"AFarItemsAddressAfterAPass", {"a"}, "b", "d", false, true, {}, false}),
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
