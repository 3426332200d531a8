// A run that stops in error writes, beside the page's structure, the platform call that made the
// tool give up: which call, what it answered, what did not come and where in the tool it was
// asked; the message box keeps its own text.
#include <functional>
#include <string>
#include <vector>

#include "common/json.h"
#include "walk/walk_fixture.h"

namespace trel::test {
namespace {

const JsonValue* Member(const JsonValue& object, const std::string& key) {
  for (const JsonValue& member : object.members) {
    if (member.key == key) return &member;
  }
  return nullptr;
}

struct FailedCase {
  const char* name;
  std::function<void(sim::SimItem&)> fault;  // on the second item, a target after one kept
  const char* title;                         // the box that tells the person first
  const char* call;
  const char* what;  // a part of what did not come
};

class FailedCall : public WalkFixture, public ::testing::WithParamInterface<FailedCase> {};

TEST_P(FailedCall, IsWrittenBesideThePageStructure) {
  const FailedCase& c = GetParam();
  // Others' saved items are the targets by default; one's own uploads are kept.
  sim::SimItem target = Shared("b", "2024年4月1日", "山田");
  c.fault(target);
  Open({Photo("a", "2024年5月1日"), target, Photo("c", "2024年3月1日")});
  win().Answer("危険削除条件アラート", MsgAnswer::OK);
  ASSERT_TRUE(win().UserPress(Ctl::cmdStart));
  EXPECT_TRUE(edge().trashed().empty());
  const std::vector<std::string> titles = Titles();
  ASSERT_GE(titles.size(), 2u);
  EXPECT_EQ(titles[titles.size() - 2], c.title);
  EXPECT_EQ(titles.back(), "処理エラー");
  const std::vector<std::string> files = LogFiles(".json");
  ASSERT_EQ(files.size(), 1u);
  JsonError error;
  const auto file = ParseJson(ReadBytes(docs + "/" + files[0]), error);
  ASSERT_TRUE(file) << error.message;
  const JsonValue* failed = Member(*file, "failed_call");
  ASSERT_NE(failed, nullptr);
  ASSERT_NE(Member(*failed, "call"), nullptr);
  EXPECT_EQ(Member(*failed, "call")->text, c.call);
  ASSERT_NE(Member(*failed, "what"), nullptr);
  EXPECT_NE(Member(*failed, "what")->text.find(c.what), std::string::npos)
      << Member(*failed, "what")->text;
  ASSERT_NE(Member(*failed, "status"), nullptr);
  EXPECT_EQ(Member(*failed, "status")->text.rfind("0x", 0), 0u);
  ASSERT_NE(Member(*failed, "place"), nullptr);
  EXPECT_EQ(Member(*failed, "place")->text.rfind("walk_items.cpp:", 0), 0u)
      << Member(*failed, "place")->text;
  ASSERT_NE(Member(*failed, "ms_before"), nullptr);
  EXPECT_GE(Member(*failed, "ms_before")->number, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, FailedCall,
    ::testing::Values(
        FailedCase{"NoDialog", [](sim::SimItem& item) { item.dialog = false; }, "削除エラー",
                   "FindFirst", "no confirmation dialog within 5000 ms"},
        FailedCase{"SilentTrashButton", [](sim::SimItem& item) { item.trash_silent_ms = 8000; },
                   "削除エラー", "CurrentName", "the trash button did not answer within 5000 ms"},
        FailedCase{"NoDetails",
                   [](sim::SimItem& item) { item.details = sim::DetailsFault::Missing; },
                   "処理エラー", "TakeSnapshot", "no details heading that answers within"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace trel::test
