#include "atspi/property_condition.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace trel::atspi {
namespace {

uia::ConditionRef Property(int32_t id, uia::PropertyValue value) {
  return std::make_shared<PropertyCondition>(id, std::move(value));
}
uia::ConditionRef And(uia::ConditionRef a, uia::ConditionRef b) {
  return std::make_shared<AndCondition>(std::move(a), std::move(b));
}

// An element's properties, counting the reads.
struct FakeElement {
  std::map<int32_t, uia::PropertyValue> values;
  uia::Status status = uia::kOk;
  std::vector<int32_t> reads;
  PropertyRead Reader() {
    return [this](int32_t id) {
      reads.push_back(id);
      if (!uia::Succeeded(status)) return uia::Result<uia::PropertyValue>{status, {}};
      auto it = values.find(id);
      return uia::Result<uia::PropertyValue>{
          uia::kOk, it == values.end() ? uia::PropertyValue() : it->second};
    };
  }
};

// The tool's own condition: name, control type, class, joined left nested.
uia::ConditionRef ToolCondition() {
  return And(And(Property(uia::kNamePropertyId, std::string("次の写真を表示")),
                 Property(uia::kControlTypePropertyId, uia::kButton)),
             Property(uia::kClassNamePropertyId, std::string("a b")));
}

TEST(PropertyCondition, EveryPartMustHoldExactly) {
  struct Case {
    const char* what;
    std::string name;
    int32_t type;
    std::string cls;
    bool match;
  };
  const Case cases[] = {
      {"all three", "次の写真を表示", uia::kButton, "a b", true},
      {"another name", "前の写真を表示", uia::kButton, "a b", false},
      {"another type", "次の写真を表示", uia::kText, "a b", false},
      {"a class with one blank less", "次の写真を表示", uia::kButton, "ab", false},
      {"a class that only begins so", "次の写真を表示", uia::kButton, "a b c", false},
  };
  const auto condition = ToolCondition();  // the flat list points into it
  auto flat = FlattenCondition(*condition);
  ASSERT_TRUE(flat);
  for (const Case& c : cases) {
    FakeElement e{{{uia::kNamePropertyId, c.name},
                   {uia::kControlTypePropertyId, c.type},
                   {uia::kClassNamePropertyId, c.cls}}};
    auto matched = MatchAll(*flat, e.Reader());
    EXPECT_TRUE(matched.ok()) << c.what;
    EXPECT_EQ(matched.value, c.match) << c.what;
  }
}

TEST(PropertyCondition, ReadsTheControlTypeFirstAndStopsAtTheFirstMiss) {
  const auto condition = ToolCondition();
  auto flat = FlattenCondition(*condition);
  ASSERT_TRUE(flat);
  FakeElement text{{{uia::kControlTypePropertyId, uia::kText}}};
  EXPECT_FALSE(MatchAll(*flat, text.Reader()).value);
  EXPECT_EQ(text.reads, std::vector<int32_t>{uia::kControlTypePropertyId});
}

TEST(PropertyCondition, ABooleanAndAnEmptyValueMatchOnlyTheirLike) {
  const auto condition = Property(uia::kIsInvokePatternAvailablePropertyId, true);
  auto flat = FlattenCondition(*condition);
  ASSERT_TRUE(flat);
  FakeElement button{{{uia::kIsInvokePatternAvailablePropertyId, true}}};
  FakeElement group{{{uia::kIsInvokePatternAvailablePropertyId, false}}};
  FakeElement silent{};  // gives no value at all
  EXPECT_TRUE(MatchAll(*flat, button.Reader()).value);
  EXPECT_FALSE(MatchAll(*flat, group.Reader()).value);
  EXPECT_FALSE(MatchAll(*flat, silent.Reader()).value);
}

TEST(PropertyCondition, TrueMatchesEverythingWithoutReading) {
  auto flat = FlattenCondition(TrueCondition());
  ASSERT_TRUE(flat);
  EXPECT_TRUE(flat->empty());
  FakeElement e{};
  EXPECT_TRUE(MatchAll(*flat, e.Reader()).value);
  EXPECT_TRUE(e.reads.empty());
}

TEST(PropertyCondition, AGoneElementGivesItsStatusNotAMiss) {
  const auto condition = ToolCondition();
  auto flat = FlattenCondition(*condition);
  FakeElement gone{};
  gone.status = uia::kElementNotAvailable;
  auto matched = MatchAll(*flat, gone.Reader());
  EXPECT_EQ(matched.status, uia::kElementNotAvailable);
}

TEST(PropertyCondition, AConditionOfAnotherKindIsRefused) {
  struct Other final : uia::Condition {};
  EXPECT_FALSE(FlattenCondition(Other()));
  const auto mixed =
      And(Property(uia::kNamePropertyId, std::string("x")), std::make_shared<Other>());
  EXPECT_FALSE(FlattenCondition(*mixed));
}

}  // namespace
}  // namespace trel::atspi
