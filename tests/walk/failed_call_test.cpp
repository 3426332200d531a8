// A run that stops in error writes, beside the page's structure, the platform call that made the
// tool give up: which call, what it answered, what did not come and where in the tool it was
// asked, and the walk's last observations; the message box keeps its own text.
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
  const char* what;        // a part of what did not come
  bool sees_second;        // the walk's observations show the second item's panel
  const char* last_press;  // the walk's last press of the page
};

class FailedCall : public WalkFixture, public ::testing::WithParamInterface<FailedCase> {};

TEST_P(FailedCall, IsWrittenBesideThePageStructure) {
  const FailedCase& c = GetParam();
  // Others' saved items are the targets by default; one's own uploads are kept.
  sim::SimItem target = Shared("b", "2024年4月1日", "山田");
  c.fault(target);
  // The first item shown by a shared link: its key is no one else's to read.
  sim::SimItem first = Photo("a", "2024年5月1日");
  first.address = "https://photos.google.com/share/AF1QipShared/photo/a?key=SharedLinkKey";
  Open({first, target, Photo("c", "2024年3月1日")});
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
  // Beside it, what the walk saw and did, in order: the second item's panel looked at after the
  // next press, the presses, what the walk took the page for; the address without its query.
  const JsonValue* walk = Member(*file, "walk");
  ASSERT_NE(walk, nullptr);
  ASSERT_FALSE(walk->items.empty());
  double ms = 0;
  bool pressed_next = false, saw_b = false, judged_a = false, read_shared = false;
  std::string last_press;
  for (const JsonValue& event : walk->items) {
    ASSERT_NE(Member(event, "ms"), nullptr);
    EXPECT_GE(Member(event, "ms")->number, ms);
    ms = Member(event, "ms")->number;
    if (const JsonValue* press = Member(event, "press")) {
      last_press = press->text;
      pressed_next = pressed_next || press->text == "next";
    }
    if (const JsonValue* look = Member(event, "look")) {
      const JsonValue* date = Member(*look, "date");
      saw_b =
          saw_b || (date && date->text.find("2024年4月1日") != std::string::npos && pressed_next);
    }
    if (const JsonValue* took = Member(event, "took"))
      judged_a = judged_a || took->text == "judged list 1, kept";
    if (const JsonValue* address = Member(event, "address")) {
      EXPECT_EQ(address->text.find('?'), std::string::npos) << address->text;
      read_shared = read_shared || address->text.find("/share/") != std::string::npos;
    }
  }
  EXPECT_TRUE(read_shared);
  EXPECT_TRUE(judged_a);
  EXPECT_TRUE(pressed_next);
  EXPECT_EQ(saw_b, c.sees_second);
  EXPECT_EQ(last_press, c.last_press);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, FailedCall,
    ::testing::Values(
        FailedCase{"NoDialog", [](sim::SimItem& item) { item.dialog = false; }, "削除エラー",
                   "FindFirst", "no confirmation dialog within 5000 ms", true, "trash"},
        FailedCase{"SilentTrashButton", [](sim::SimItem& item) { item.trash_silent_ms = 8000; },
                   "削除エラー", "CurrentName", "the trash button did not answer within 5000 ms",
                   true, "next"},
        FailedCase{
            "NoDetails", [](sim::SimItem& item) { item.details = sim::DetailsFault::Missing; },
            "処理エラー", "TakeSnapshot", "no details heading that answers within", false, "next"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace trel::test
