#include "walk/page_transition_recorder.h"

#include <gtest/gtest.h>

#include <map>

#include "sim_command/page_trace_reader.h"
#include "tool_fixture.h"

namespace trel::test {
namespace {

class PageTransitionRecorder : public ToolFixture {
 protected:
  // The program started with /trace N: no window, no run.
  void Record(int presses) {
    tool = sim::AssembleTool(world);
    tool->form.RecordPageTransitionsOnRequest(presses);
  }
  // The trace file written, read back.
  PageTrace Written() {
    const auto files = LogFiles(".json");
    EXPECT_EQ(files.size(), 1u);
    if (files.empty()) return {};
    EXPECT_TRUE(files[0].starts_with("Googleフォトページ遷移_20250301_0905")) << files[0];
    std::string error;
    auto trace = simcmd::ReadPageTrace(ReadBytes(docs + "/" + files[0]), error);
    EXPECT_TRUE(trace) << error;
    return trace.value_or(PageTrace{});
  }
  static std::vector<int> Times(const PressTimeline& press) {
    std::vector<int> ms;
    for (const PageChange& change : press.changes) ms.push_back(change.ms);
    return ms;
  }
};

TEST_F(PageTransitionRecorder, RecordsEachChangeOfTheViewerMovingOn) {
  // The first item lingers 120 ms after the press; its old list then fails 50 ms, answers again
  // and goes 300 ms after the move; the second item's address comes 80 ms after its panel.
  auto a = Photo("a", "2024年5月1日");
  a.leave_ms = 120;
  a.blink_ms = 50;
  a.stays_ms = 300;
  auto b = Photo("b", "2024年5月2日");
  b.address_ms = 80;
  world.OpenEdge({}, {a, b, Photo("c", "2024年5月3日"), Photo("d", "2024年5月4日")});
  Record(2);
  const PageTrace trace = Written();
  ASSERT_EQ(trace.presses.size(), 2u);
  EXPECT_EQ(trace.stopped, "");
  EXPECT_EQ(trace.start.key, "a");
  EXPECT_EQ(trace.start.headings, 1);
  EXPECT_EQ(trace.start.list, 1);
  EXPECT_EQ(trace.window_title, "写真 - Google フォト - 個人 - Microsoft Edge");

  const PressTimeline& first = trace.presses[0];
  EXPECT_EQ(Times(first), (std::vector<int>{0, 120, 170, 200, 420}));
  std::vector<ListAnswer> previous;
  std::vector<std::string> keys;
  std::vector<int> lists;
  for (const PageChange& change : first.changes) {
    previous.push_back(change.look.previous);
    keys.push_back(change.look.key.value_or("-"));
    lists.push_back(change.look.list);
  }
  EXPECT_EQ(previous,
            (std::vector<ListAnswer>{ListAnswer::Answered, ListAnswer::Failed, ListAnswer::Answered,
                                     ListAnswer::Answered, ListAnswer::NotAvailable}));
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "a", "a", "b", "b"}));
  EXPECT_EQ(lists, (std::vector<int>{1, 2, 2, 2, 2}));
  EXPECT_EQ(first.changes[1].look.date, "撮影日: 2024年5月2日 撮影時刻: 水 10:00 GMT+09:00");
  // Settled once the address moved on; followed until the old list was gone.
  EXPECT_EQ(first.settled_ms, 200);
  // The second press: the page moves on at once.
  ASSERT_EQ(trace.presses[1].changes.size(), 1u);
  EXPECT_EQ(trace.presses[1].changes[0].look.list, 3);
  EXPECT_EQ(trace.presses[1].changes[0].look.key, "c");
  EXPECT_EQ(trace.presses[1].settled_ms, 0);
  // Each kind of automation call it made, with how often; two presses, each one Invoke.
  std::map<std::string, int> calls;
  for (const CallTimes& call : trace.calls) calls[call.kind] = call.count;
  EXPECT_EQ(calls["Invoke"], 2);
  EXPECT_EQ(calls["FindAll"], calls["GetCurrentPropertyValue"]);  // one of each a look
  EXPECT_GE(calls["FindAll"], 6);
  EXPECT_GT(calls["CurrentIsEnabled"], 0);
}

TEST_F(PageTransitionRecorder, DeletesNothingAndSaysWhereTheFileWentAndWhatItHolds) {
  auto a = Photo("a", "2024年5月1日");
  a.trash_disabled_ms = 5000;
  world.OpenEdge({}, {a, Photo("b", "2024年5月2日"), Photo("c", "2024年5月3日")});
  Record(2);
  EXPECT_TRUE(world.edge->trashed().empty());
  EXPECT_EQ(world.edge->dialog(), nullptr);
  EXPECT_EQ(world.edge->next_presses, 2);
  EXPECT_TRUE(LogFiles(".csv").empty());
  ASSERT_EQ(Titles(), std::vector<std::string>{"ページ遷移の記録"});
  const auto& box = win().boxes[0];
  EXPECT_EQ(box.icon, MsgIcon::Information);
  EXPECT_NE(box.text.find("2回"), std::string::npos) << box.text;
  EXPECT_NE(box.text.find(docs + "\\Googleフォトページ遷移_20250301_090503.json"),
            std::string::npos)
      << box.text;
  EXPECT_NE(box.text.find("撮影日の行と項目キー"), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("ファイル名や共有した人の名前は含まれません"), std::string::npos)
      << box.text;
  const std::string text = ReadBytes(docs + "/" + LogFiles(".json").at(0));
  EXPECT_EQ(text.find("a.jpg"), std::string::npos);
  EXPECT_EQ(text.find("https://"), std::string::npos);
}

struct FailedCheck {
  const char* name;
  bool photos_window;
  std::string viewer_class;  // the page's, when it differs from the tool's
  const char* title;
  const char* text;
};

class PageTransitionRecorderChecks : public PageTransitionRecorder,
                                     public ::testing::WithParamInterface<FailedCheck> {};

TEST_P(PageTransitionRecorderChecks, FailLikeARunAndRecordNothing) {
  sim::SimBrowser browser;
  browser.photos_window = GetParam().photos_window;
  if (!GetParam().viewer_class.empty()) browser.page.viewer_class = GetParam().viewer_class;
  world.OpenEdge(browser, {Photo("a", "2024年5月1日"), Photo("b", "2024年5月2日")});
  Record(3);
  ASSERT_FALSE(win().boxes.empty());
  EXPECT_EQ(win().boxes.back().title, GetParam().title);
  EXPECT_EQ(win().boxes.back().text, GetParam().text);
  for (const std::string& file : LogFiles(".json"))
    EXPECT_FALSE(file.starts_with(kPageTracePrefix)) << file;
  EXPECT_EQ(world.edge->next_presses, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PageTransitionRecorderChecks,
    ::testing::Values(FailedCheck{"NoPhotosWindow", false, "", "フォト　ページエラー",
                                  "EdgeのアクティブページがGoogleフォトではありません。"},
                      FailedCheck{"ViewerNotFound", true, "new viewer", "処理エラー",
                                  "写真・動画ページの要素が取得できませんでした。"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PageTransitionRecorder, StopsAtTheLastItemAndKeepsWhatItRecorded) {
  world.OpenEdge({}, {Photo("a", "2024年5月1日"), Photo("b", "2024年5月2日")});
  Record(5);
  const PageTrace trace = Written();
  EXPECT_EQ(trace.presses_asked, 5);
  EXPECT_EQ(trace.presses.size(), 1u);
  EXPECT_EQ(trace.stopped, "the next button could not be pressed");
  EXPECT_NE(win().boxes.at(0).text.find("1回"), std::string::npos);
}

TEST_F(PageTransitionRecorder, APageThatDoesNotMoveOnIsFollowedTenSeconds) {
  auto a = Photo("a", "2024年5月1日");
  a.leave_ms = 60'000;
  world.OpenEdge({}, {a, Photo("b", "2024年5月2日"), Photo("c", "2024年5月3日")});
  Record(3);
  const PageTrace trace = Written();
  ASSERT_EQ(trace.presses.size(), 1u);
  EXPECT_FALSE(trace.presses[0].settled_ms);
  EXPECT_EQ(trace.presses[0].changes.size(), 1u);
  EXPECT_EQ(trace.stopped, "the next item did not settle");
  EXPECT_EQ(world.edge->next_presses, 1);
  EXPECT_GE(world.clock.NowUs(), 10'000'000);
  EXPECT_LT(world.clock.NowUs(), 11'000'000);
}

TEST_F(PageTransitionRecorder, AFolderThatRefusesWritesIsReported) {
  world.OpenEdge({}, {Photo("a", "2024年5月1日"), Photo("b", "2024年5月2日")});
  world.files.writable = false;
  Record(1);
  ASSERT_EQ(Titles(), std::vector<std::string>{"ページ遷移の記録"});
  EXPECT_EQ(win().boxes[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(win().boxes[0].text,
            "ページ遷移の記録をドキュメントフォルダーに書き出せませんでした。");
}

}  // namespace
}  // namespace trel::test
