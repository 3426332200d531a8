#include "walk/page_structure.h"

#include <gtest/gtest.h>

#include "common/json.h"
#include "tool_fixture.h"
#include "uia/automation.h"

namespace trel::test {
namespace {

class PageStructureOnRequest : public ToolFixture {
 protected:
  // The program started with /dump: no window, no run.
  void Dump() {
    tool = sim::AssembleTool(world);
    tool->form.WritePageStructureOnRequest();
  }
};

TEST_F(PageStructureOnRequest, WritesThePageOpenNowAndTellsWhere) {
  world.OpenEdge({}, {Photo("a", "2024年5月1日")});
  Dump();
  ASSERT_EQ(Titles(), std::vector<std::string>{"ページ構造"});
  const std::string name = "Googleフォトページ構造_20250301_090503.json";
  EXPECT_EQ(win().boxes[0].text, "ページ構造を書き出しました。\r\n" + docs + "\\" + name);
  const std::string text = ReadBytes(docs + "/" + name);
  JsonError error;
  ASSERT_TRUE(ParseJson(text, error)) << error.message;
  // The viewer of the simulated page, with the item shown and its buttons.
  for (const char* shown :
       {R"("root": "document")", R"("reason": "/dump")", R"("class": "Cv8Rjc yDSiEe rTpa8b")",
        R"("name": "撮影日: 2024年5月1日 撮影時刻: 水 10:00 GMT+09:00", "class": "ffq9nc Kd04rd")",
        R"("name": "次の写真を表示")", R"("automation_id": "RootWebArea")"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown;
  // Nothing was pressed or judged: the viewer still shows its first item.
  EXPECT_EQ(world.edge->shown_id(), "a");
}

TEST_F(PageStructureOnRequest, TwoInOneSecondKeepBoth) {
  world.OpenEdge({}, {Photo("a", "2024年5月1日")});
  Dump();
  Dump();
  EXPECT_EQ(LogFiles(".json"),
            (std::vector<std::string>{"Googleフォトページ構造_20250301_090503.json",
                                      "Googleフォトページ構造_20250301_090503_2.json"}));
}

TEST_F(PageStructureOnRequest, WithoutUiAutomationSaysSo) {
  world.tree.automation_missing = true;
  Dump();
  ASSERT_EQ(win().boxes.size(), 1u);
  EXPECT_EQ(win().boxes[0].text.rfind("UI Automation を利用できないため", 0), 0u);
  EXPECT_TRUE(LogFiles(".json").empty());
}

TEST_F(PageStructureOnRequest, AFolderThatRefusesWritesIsReported) {
  world.OpenEdge({}, {Photo("a", "2024年5月1日")});
  world.files.writable = false;
  Dump();
  ASSERT_EQ(Titles(), std::vector<std::string>{"ページ構造"});
  EXPECT_EQ(win().boxes[0].text, "ページ構造をドキュメントフォルダーに書き出せませんでした。");
}

// The file names the item the viewer shows by the page's address, but leaves out its query and
// fragment: a shared album's address carries the key that opens the album to anyone who has it.
struct AddressCase {
  const char* address;
  const char* written;
};

class StructureAddresses : public PageStructureOnRequest,
                           public ::testing::WithParamInterface<AddressCase> {};

TEST_P(StructureAddresses, WithoutItsQueryAndFragment) {
  sim::SimItem item = Photo("a", "2024年5月1日");
  item.address = GetParam().address;
  world.OpenEdge({}, {item});
  Dump();
  const std::vector<std::string> files = LogFiles(".json");
  ASSERT_EQ(files.size(), 1u);
  const std::string text = ReadBytes(docs + "/" + files[0]);
  EXPECT_NE(text.find("\"address\": " + JsonQuote(GetParam().written) + ",\n"), std::string::npos)
      << text.substr(0, 400);
  EXPECT_EQ(text.find("key="), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StructureAddresses,
    ::testing::Values(
        AddressCase{"https://photos.google.com/photo/a", "https://photos.google.com/photo/a"},
        AddressCase{"https://photos.google.com/share/S/photo/a?key=K",
                    "https://photos.google.com/share/S/photo/a"},
        AddressCase{"https://photos.google.com/u/1/photo/a#pinch",
                    "https://photos.google.com/u/1/photo/a"},
        AddressCase{"https://photos.google.com/share/S/photo/a#x?key=K",
                    "https://photos.google.com/share/S/photo/a"},
        AddressCase{"https://photos.google.com/share/S/photo/a?key=K#x",
                    "https://photos.google.com/share/S/photo/a"},
        AddressCase{"https://photos.google.com/?key=K", "https://photos.google.com/"}));

struct LabelCase {
  const char* name;
  int32_t type;
  const char* label;
  bool written;
};

// A page without the viewer: its controls' own labels are written, nothing that reads like an
// item's details, and nothing of the list after a details heading.
TEST_F(PageStructureOnRequest, WithoutTheViewerWritesThePagesLabelsOnly) {
  const LabelCase cases[] = {
      {"button", uia::kButton, "共有", true},
      {"menu bar", uia::kMenuBar, "写真の操作", true},
      {"dialog", uia::kWindow, "ゴミ箱に移動しますか", true},
      {"header", uia::kHeader, "アルバム", true},
      {"text", uia::kText, "今日の思い出", false},
      {"link", 50005, "夏休みの旅行", false},
      {"date", uia::kButton, "2024年5月1日の写真", false},
      {"full-width date", uia::kButton, "５月の写真", false},
      {"file name", uia::kButton, "IMG_0001.JPG", false},
      {"person", uia::kButton, "佐藤さん", false},
      {"time", uia::kButton, "撮影時刻 10:00", false},
      {"source", uia::kButton, "Pixel 8からアップロード", false},
  };
  sim::SimBrowser browser;
  browser.page_elements.emplace();
  auto& page = *browser.page_elements;
  for (const LabelCase& c : cases) page.push_back({.type = c.type, .name = c.label});
  // An info list after a details heading: even its buttons stay hidden.
  page.push_back({.type = uia::kText, .name = "詳細"});
  page.push_back({.type = uia::kGroup, .children = {{.type = uia::kButton, .name = "編集"}}});
  world.OpenEdge(browser, {Photo("a", "2024年5月1日")});
  Dump();
  const std::string text = ReadBytes(docs + "/" + LogFiles(".json").at(0));
  for (const LabelCase& c : cases)
    EXPECT_EQ(text.find(c.label) != std::string::npos, c.written) << c.name;
  EXPECT_NE(text.find(R"("name": "詳細")"), std::string::npos);
  EXPECT_EQ(text.find("編集"), std::string::npos);
}

// The file takes an Edge window for the Google Photos window (writing its document) exactly where
// the start-up checks do: the title's suffix from its third
// character on.
struct WindowTitleCase {
  const char* title;
  bool photos;
};

class StructureWindowTitles : public PageStructureOnRequest,
                              public ::testing::WithParamInterface<WindowTitleCase> {};

TEST_P(StructureWindowTitles, TheSuffixCountsFromTheThirdCharacter) {
  sim::SimBrowser browser;
  browser.photos_window = false;
  browser.windows = {GetParam().title};
  world.OpenEdge(browser, {Photo("a", "2024年5月1日")});
  Dump();
  const std::vector<std::string> files = LogFiles(".json");
  ASSERT_EQ(files.size(), 1u);
  const std::string text = ReadBytes(docs + "/" + files[0]);
  EXPECT_EQ(text.find(R"("root": "document")") != std::string::npos, GetParam().photos);
  EXPECT_EQ(text.find(R"("root": "edge_windows")") != std::string::npos, !GetParam().photos);
}

INSTANTIATE_TEST_SUITE_P(Table, StructureWindowTitles,
                         ::testing::Values(WindowTitleCase{"ab - Google フォト", true},
                                           WindowTitleCase{"写真 - Google フォト", true},
                                           WindowTitleCase{"a - Google フォト", false},
                                           WindowTitleCase{" - Google フォト", false}));

}  // namespace
}  // namespace trel::test
