#include "sim_command/sim_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/json.h"
#include "csv_reader.h"
#include "edge/page_ids.h"
#include "sim/sim_text.h"
#include "sim/sim_world.h"
#include "sim_command/scenario.h"
#include "tool_fixture.h"
#include "uia/call_failure.h"
#include "walk/log_row.h"
#include "walk/page_structure.h"
#include "walk/processing_log.h"

namespace trel::test {
namespace {

using trel::JsonValue;

std::string ScenarioPath(const std::string& name) {
  return std::string(TRELBICK_TEST_DIR) + "/tools/scenarios/" + name;
}

class SimCommand : public ::testing::Test {
 protected:
  SimCommand() : docs(MakeTempDir()) {}

  int Run(std::vector<std::string> args) {
    args.push_back("--documents");
    args.push_back(docs + "/docs");
    args.push_back("--report");
    args.push_back(docs + "/report.json");
    out.str("");
    err.str("");
    return simcmd::RunSimCommand(args, out, err);
  }
  JsonValue Report() {
    JsonError error;
    auto value = ParseJson(ReadBytes(docs + "/report.json"), error);
    EXPECT_TRUE(value) << error.message;
    return value ? *value : JsonValue{};
  }
  static const JsonValue& Get(const JsonValue& object, const std::string& key) {
    for (const JsonValue& member : object.members) {
      if (member.key == key) return member;
    }
    static const JsonValue kNull;
    ADD_FAILURE() << "no key " << key;
    return kNull;
  }
  static std::vector<std::string> Texts(const JsonValue& list) {
    std::vector<std::string> out;
    for (const auto& item : list.items) out.push_back(item.text);
    return out;
  }
  static std::vector<std::string> Titles(const JsonValue& report) {
    std::vector<std::string> out;
    for (const auto& m : Get(report, "messages").items) out.push_back(Get(m, "title").text);
    return out;
  }

  std::string docs;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(SimCommand, BuiltInSampleIsATestRun) {
  ASSERT_EQ(Run({}), 0) << err.str();
  const JsonValue report = Report();
  EXPECT_EQ(Titles(report), (std::vector<std::string>{"", "処理終了", "終了"}));
  EXPECT_EQ(Get(report, "processed").number, 29);
  EXPECT_EQ(Get(report, "targets").number, 20);
  EXPECT_TRUE(Get(report, "trashed").items.empty());
  ASSERT_EQ(Get(report, "logs").items.size(), 1u);
  const std::string log = Get(report, "logs").items[0].text;
  EXPECT_NE(log.find("Googleフォト処理ログ_20250115_100000_Test.csv"), std::string::npos);
  const std::string text = FromCp932(ReadBytes(log));
  EXPECT_NE(text.find("\r\n情報にアクセス不可 再トライ,,,,,,,,,,,,,,,\r\n"), std::string::npos);
  EXPECT_NE(text.find("'=Bobさんが共有フォトに保存しました"), std::string::npos);
  EXPECT_NE(text.find("\"Tanaka, Kenさんが共有フォトに保存しました\""), std::string::npos);
  EXPECT_NE(out.str().find("message: 「終了」"), std::string::npos);
  EXPECT_EQ(Get(Get(report, "controls"), "chkLog").boolean, true);
}

// The sample's one late heading is waited for with looks the page has told of no change since
// (kept, no call); its items cost a few looks and presses each.
TEST_F(SimCommand, BuiltInSampleCostsAFewCallsAnItem) {
  ASSERT_EQ(Run({}), 0) << err.str();
  const JsonValue calls = Get(Report(), "automation_calls");
  EXPECT_LE(Get(calls, "per_item").number, 12.0);
  EXPECT_EQ(Get(Get(calls, "by_kind"), "WatchChanges").number, 1);
}

TEST_F(SimCommand, RealRunDeletesTheTargets) {
  ASSERT_EQ(Run({ScenarioPath("real_run.json")}), 0) << err.str();
  const JsonValue report = Report();
  // Own uploads and saves by 山田 or 鈴木; d uses no storage.
  EXPECT_EQ(Texts(Get(report, "trashed")), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(Titles(report), (std::vector<std::string>{"", "終了"}));
  const std::string log = Get(report, "logs").items.at(0).text;
  EXPECT_NE(log.find("Googleフォト処理ログ_20250301_090503.csv"), std::string::npos);
  const std::string bytes = ReadBytes(log);
  sim::Cp932Encoding cp932;
  const std::string expected =
      cp932.ToAnsi(LogHeader()) + "\r\n" +
      cp932.ToAnsi(
          "1,写真,2025/03/01 9:05:03,2024年5月1日 水 10:00,Pixel 8,,,,,a.jpg,,,"
          "Pixel 8からアップロード,1 MB,削除実行,,―") +
      "\r\n" +
      cp932.ToAnsi(
          "2,写真,2025/03/01 9:05:03,2024年4月1日 月 10:00,,,,,,b.jpg,,,"
          "佐藤さんが共有フォトに保存しました,,,,―") +
      "\r\n" +
      cp932.ToAnsi(
          "3,動画,2025/03/01 9:05:03,2024年3月1日 金 10:00,,,,,,c.mp4,,,"
          "鈴木さんが共有フォトに保存しました,9 MB,削除実行,,―") +
      "\r\n" + cp932.ToAnsi("4,写真,2025/03/01 9:05:03,2024年2月1日 木 10:00,,,,,,,,,,,,,○") +
      "\r\n";
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(Get(report, "status").text, "処理件数：0004件　　削除対象：0002件");
}

TEST_F(SimCommand, PageThatWakesLateRunsAsAnAwakeOne) {
  ASSERT_EQ(Run({ScenarioPath("real_run.json")}), 0) << err.str();
  const JsonValue awake = Report();
  const auto awake_rows = LogLinesWithoutReadAt(Get(awake, "logs").items.at(0).text);
  std::filesystem::remove_all(docs + "/docs");  // the second run's log has the same name
  ASSERT_EQ(Run({ScenarioPath("waking_page.json")}), 0) << err.str();
  const JsonValue waking = Report();
  EXPECT_EQ(Titles(waking), Titles(awake));
  EXPECT_EQ(Texts(Get(waking, "trashed")), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(LogLinesWithoutReadAt(Get(waking, "logs").items.at(0).text), awake_rows);
  EXPECT_EQ(awake_rows.size(), 5u);
}

// Names that code page 932 cannot hold (characters outside the basic plane, emoji, accented
// letters, Hangul, simplified Chinese, look-alikes of held characters, references already in a
// name) are read back from the log exactly as the page showed them.
TEST_F(SimCommand, EveryNameIsReadBackFromTheLog) {
  const std::string path = ScenarioPath("unusual_names.json");
  std::string error;
  const auto scenario = simcmd::ReadScenario(ReadBytes(path), error);
  ASSERT_TRUE(scenario) << error;
  ASSERT_EQ(Run({path}), 0) << err.str();
  const auto rows = ReadCsv(FromCp932(ReadBytes(Get(Report(), "logs").items.at(0).text)));
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), scenario->items.size() + 1);
  for (std::size_t i = 0; i < scenario->items.size(); ++i) {
    const sim::SimItem& item = scenario->items[i];
    const std::vector<std::string>& row = (*rows)[i + 1];
    ASSERT_EQ(row.size(), kLogColumns.size());
    EXPECT_EQ(row[4], item.camera.value_or(""));
    EXPECT_EQ(row[9], item.file_name);
    EXPECT_EQ(row[12], item.source.at(0));
  }
  // Nothing was written in place of a character.
  EXPECT_EQ(ReadBytes(Get(Report(), "logs").items.at(0).text).find('?'), std::string::npos);
}

struct MinimizedCase {
  const char* name;
  const char* scenario;
  std::vector<std::string> titles;
  std::vector<std::string> trashed;
  double processed;
};

class MinimizedScenarios : public SimCommand,
                           public ::testing::WithParamInterface<MinimizedCase> {};

TEST_P(MinimizedScenarios, AreRefusedOrExplained) {
  const MinimizedCase& c = GetParam();
  ASSERT_EQ(Run({ScenarioPath(c.scenario)}), 0) << err.str();
  const JsonValue report = Report();
  EXPECT_EQ(Titles(report), c.titles);
  EXPECT_EQ(Texts(Get(report, "trashed")), c.trashed);
  EXPECT_EQ(Get(report, "processed").number, c.processed);
  EXPECT_NE(out.str().find("Edgeのウィンドウが最小化"), std::string::npos) << out.str();
}

INSTANTIATE_TEST_SUITE_P(
    Table, MinimizedScenarios,
    ::testing::Values(
        MinimizedCase{"AtStart", "minimized_at_start.json", {"", "フォト　ページエラー"}, {}, 0},
        MinimizedCase{
            "InWalk", "minimized_in_walk.json", {"", "処理エラー", "処理エラー"}, {"a"}, 2}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SimCommand, SlowPageTrashesOnlyWhatWasJudged) {
  ASSERT_EQ(Run({ScenarioPath("slow_page.json")}), 0) << err.str();
  const JsonValue report = Report();
  EXPECT_EQ(Texts(Get(report, "trashed")), (std::vector<std::string>{"a", "c"}));
  const auto& presses = Get(report, "trash_presses").items;
  ASSERT_EQ(presses.size(), 2u);
  for (const JsonValue& press : presses)
    EXPECT_EQ(Get(press, "trashed").text, Get(press, "judged").text);
  // c was the last item: the viewer shows b again, and the walk ends there.
  EXPECT_EQ(Get(report, "processed").number, 3);
  EXPECT_EQ(Titles(report), (std::vector<std::string>{"危険削除条件アラート", "", "終了"}));
}

TEST_F(SimCommand, AddressesOfEveryFormAndALaggingAddressChangeNothing) {
  ASSERT_EQ(Run({ScenarioPath("address_run.json")}), 0) << err.str();
  const JsonValue report = Report();
  EXPECT_EQ(Texts(Get(report, "trashed")), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(Get(report, "processed").number, 4);
  EXPECT_TRUE(Get(report, "address_checks").boolean);
  const auto& presses = Get(report, "trash_presses").items;
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(Get(presses[0], "address").text, "https://photos.google.com/u/1/album/AF1QipA/photo/a");
  EXPECT_EQ(Get(presses[1], "address").text, "https://photos.google.com/photo/c");
  EXPECT_EQ(Titles(report), (std::vector<std::string>{"危険削除条件アラート", "", "終了"}));
}

TEST_F(SimCommand, BrowserWhoseTreeLagsThePageIsTheScenariosChoice) {
  // The virtual time of a run, as the command prints it.
  auto seconds = [this] {
    const std::string text = out.str();
    const std::size_t at = text.find("virtual time: ");
    EXPECT_NE(at, std::string::npos) << text;
    return at == std::string::npos ? 0.0 : std::stod(text.substr(at + 14));
  };
  ASSERT_EQ(Run({ScenarioPath("real_run.json")}), 0) << err.str();
  const double awake = seconds();
  // The same page in a browser whose tree shows it as of updates 150 ms apart: the walk waits
  // longer for what its presses did, and trashes what it judged.
  std::string lagging = ReadBytes(ScenarioPath("real_run.json"));
  lagging.insert(lagging.find('{') + 1, R"("browser": {"tree_update_ms": 150},)");
  const std::string path = docs + "/lagging.json";
  {
    std::ofstream f(path, std::ios::binary);
    f << lagging;
  }
  ASSERT_EQ(Run({path}), 0) << err.str();
  EXPECT_GT(seconds(), awake);
  const JsonValue report = Report();
  EXPECT_EQ(Texts(Get(report, "trashed")), (std::vector<std::string>{"a", "c"}));
  for (const JsonValue& press : Get(report, "trash_presses").items)
    EXPECT_EQ(Get(press, "trashed").text, Get(press, "judged").text);
}

TEST_F(SimCommand, DialogOfAnotherItemIsDismissed) {
  ASSERT_EQ(Run({ScenarioPath("withheld_dialog.json")}), 0) << err.str();
  const JsonValue report = Report();
  EXPECT_TRUE(Get(report, "trashed").items.empty());
  EXPECT_EQ(Titles(report),
            (std::vector<std::string>{"危険削除条件アラート", "", "削除エラー", "処理エラー"}));
  EXPECT_NE(out.str().find("表示中の項目が判定した項目と異なるため"), std::string::npos);
}

TEST_F(SimCommand, UnwritableLogIsAskedAbout) {
  const std::string path = docs + "/no_log.json";
  {
    std::ofstream f(path, std::ios::binary);
    f << R"({"log_writable": false, "answers": [{"title": "処理ログ", "answer": "No"}],
             "items": [{"date_row": "撮影日: 2024年5月1日 撮影時刻: 水 10:00 GMT+09:00",
       "file_size": "1 MB", "source": ["Pixel 8からアップロード"]}]})";
  }
  ASSERT_EQ(Run({path}), 0) << err.str();
  const JsonValue report = Report();
  EXPECT_EQ(Titles(report), (std::vector<std::string>{"", "処理ログ"}));
  EXPECT_EQ(Get(Get(report, "messages").items[1], "buttons").text, "YesNo");
  EXPECT_EQ(Get(report, "processed").number, 0);
  EXPECT_TRUE(Get(report, "logs").items.empty());
}

// A real run whose log another program locks at the third item's row (the fourth write).
class LockedLogScenario : public SimCommand, public ::testing::WithParamInterface<const char*> {};

TEST_P(LockedLogScenario, RetryWritesTheRowAndCancelEndsTheRun) {
  const std::string answer = GetParam();
  const std::string path = docs + "/locked.json";
  {
    std::ofstream f(path, std::ios::binary);
    f << R"({"now": "2025-01-15 10:00:00", "log_fails_at": 4, "actions": [
               {"set": "chkOwn", "value": true}, {"press": "cmdStart"}],
             "answers": [{"title": "危険削除条件アラート", "answer": "OK"},
                         {"title": "処理ログ", "answer": ")"
      << answer << R"("}], "items": [
      {"id": "a", "date_row": "撮影日: 2024年5月4日 撮影時刻: 水 10:00 GMT+09:00",
       "file_size": "1 MB", "source": ["Pixel 8からアップロード"]},
      {"id": "b", "date_row": "撮影日: 2024年5月3日 撮影時刻: 水 10:00 GMT+09:00",
       "file_size": "1 MB", "source": ["Pixel 8からアップロード"]},
      {"id": "c", "date_row": "撮影日: 2024年5月2日 撮影時刻: 水 10:00 GMT+09:00",
       "file_size": "1 MB", "source": ["Pixel 8からアップロード"]},
      {"id": "d", "date_row": "撮影日: 2024年5月1日 撮影時刻: 水 10:00 GMT+09:00",
       "file_size": "1 MB", "source": ["Pixel 8からアップロード"]}]})";
  }
  ASSERT_EQ(Run({path}), 0) << err.str();
  const JsonValue report = Report();
  const bool retry = answer == "Retry";
  std::vector<std::string> titles{"危険削除条件アラート", "", "処理ログ"};
  if (retry) titles.push_back("終了");
  EXPECT_EQ(Titles(report), titles);
  const JsonValue& box = Get(report, "messages").items.at(2);
  EXPECT_EQ(Get(box, "buttons").text, "RetryCancel");
  EXPECT_EQ(Get(box, "icon").text, "warning");
  EXPECT_EQ(Get(box, "answer").text, answer);
  EXPECT_TRUE(Get(report, "unused_answers").items.empty());
  EXPECT_EQ(Get(report, "processed").number, retry ? 4 : 3);
  const std::vector<std::string> trashed = retry ? std::vector<std::string>{"a", "b", "c", "d"}
                                                 : std::vector<std::string>{"a", "b", "c"};
  EXPECT_EQ(Texts(Get(report, "trashed")), trashed);
  ASSERT_EQ(Get(report, "logs").items.size(), 1u);
  const std::string log = FromCp932(ReadBytes(Get(report, "logs").items[0].text));
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), retry ? 5 : 3);
}

INSTANTIATE_TEST_SUITE_P(Answers, LockedLogScenario, ::testing::Values("Retry", "Cancel"));

TEST_F(SimCommand, RefusedRunWritesNothing) {
  ASSERT_EQ(Run({ScenarioPath("refused_run.json")}), 0) << err.str();
  const JsonValue report = Report();
  EXPECT_EQ(Titles(report), (std::vector<std::string>{"危険削除条件アラート"}));
  EXPECT_EQ(Get(Get(report, "messages").items[0], "answer").text, "Cancel");
  EXPECT_TRUE(Get(report, "logs").items.empty());
  EXPECT_EQ(Get(report, "focus").text, "cmdStart");
}

TEST_F(SimCommand, EndPressedWhileJudging) {
  ASSERT_EQ(Run({ScenarioPath("end_pressed.json")}), 0) << err.str();
  const JsonValue report = Report();
  EXPECT_EQ(Titles(report), (std::vector<std::string>{"", "中断"}));
  EXPECT_EQ(Get(report, "processed").number, 1);
}

struct BadCase {
  const char* name;
  const char* json;
  const char* message;  // part of the one line on stderr
};

class BadScenarios : public SimCommand, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadScenarios, EndWithCodeTwoAndOneLine) {
  const std::string path = docs + "/bad.json";
  {
    std::ofstream f(path, std::ios::binary);
    f << GetParam().json;
  }
  EXPECT_EQ(Run({path}), 2);
  const std::string line = err.str();
  EXPECT_NE(line.find(GetParam().message), std::string::npos) << line;
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
  EXPECT_TRUE(out.str().empty());
  EXPECT_FALSE(std::filesystem::exists(docs + "/report.json"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadScenarios,
    ::testing::Values(
        BadCase{"NotJson", "{\"items\": [", "bad.json:1:12: unexpected end"},
        BadCase{"UnknownKey", "{\n  \"itemz\": []\n}", "bad.json:2:12: unknown key \"itemz\""},
        BadCase{"WrongType", "{\"user\": 5}", "\"user\" must be a text"},
        BadCase{"UnknownControl", "{\"actions\": [{\"set\": \"chkFoo\", \"value\": true}]}",
                "unknown control \"chkFoo\""},
        BadCase{"StatusIsNotSettable", "{\"actions\": [{\"set\": \"txtMsg\", \"value\": \"x\"}]}",
                "unknown control \"txtMsg\""},
        BadCase{"UnknownAnswer", "{\"answers\": [{\"title\": \"\", \"answer\": \"Maybe\"}]}",
                "\"answer\" must be"},
        BadCase{"NowNotADate", "{\"now\": \"2025-02-30 10:00:00\"}",
                "\"now\": 2025-02-30 is not a date"},
        BadCase{"NowBadShape", "{\"now\": \"2025-02-3 10:00:00\"}", "\"now\" must be a date-time"},
        BadCase{"LogFailsAtZero", "{\"log_fails_at\": 0}",
                "\"log_fails_at\" must be a whole number of 1 or more"},
        BadCase{"EndItemZero", "{\"end\": {\"when\": \"judging\", \"item\": 0}}",
                "\"item\" must be a whole number of 1 or more"},
        BadCase{"EndItemNegative", "{\"end\": {\"when\": \"judging\", \"item\": -5}}",
                "\"item\" must be a whole number of 1 or more"},
        BadCase{"CheckBoxGivenText", "{\"actions\": [{\"set\": \"chkOwn\", \"value\": \"yes\"}]}",
                "the value of a check box must be true or false"},
        BadCase{"UnknownRowType", "{\"items\": [{\"rows\": [{\"type\": \"Buton\"}]}]}",
                "unknown control type \"Buton\""},
        BadCase{"HalfTheSizeRows", "{\"items\": [{\"megapixels\": \"12\"}]}", "come together"},
        BadCase{"WakesNegative", "{\"browser\": {\"wakes_ms\": -1}}",
                "\"wakes_ms\" must be a whole number from 0 to 86400000"},
        BadCase{"TreeUpdateNegative", "{\"browser\": {\"tree_update_ms\": -150}}",
                "\"tree_update_ms\" must be a whole number from 0 to 86400000"},
        BadCase{"TreeUpdateGivenText", "{\"browser\": {\"tree_update_ms\": \"150\"}}",
                "\"tree_update_ms\" must be a number"},
        BadCase{"PressUpdateTooSoon",
                "{\"browser\": {\"tree_update_ms\": 150, \"press_update_ms\": 2}}",
                "\"press_update_ms\" must be a whole number from 3 to 1000"},
        BadCase{"PressUpdateWithoutLag", "{\"browser\": {\"press_update_ms\": 30}}",
                "\"press_update_ms\" needs \"tree_update_ms\" above 0"},
        BadCase{"MinimizedGivenText", "{\"browser\": {\"minimized\": \"yes\"}}",
                "\"minimized\" must be true or false"},
        BadCase{"MinimizeMsFraction", "{\"items\": [{\"faults\": {\"minimize_ms\": 1.5}}]}",
                "\"minimize_ms\" must be a whole number"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SimCommand, ChangedPageRunsOnlyWithItsIdentifiersFile) {
  // The page's confirmation dialog has a new class: the deletion fails and nothing is trashed.
  ASSERT_EQ(Run({ScenarioPath("changed_page.json")}), 0) << err.str();
  JsonValue report = Report();
  EXPECT_TRUE(Get(report, "trashed").items.empty());
  EXPECT_EQ(Titles(report),
            (std::vector<std::string>{"危険削除条件アラート", "", "削除エラー", "処理エラー"}));
  // With a file that names the new class, the same run goes through.
  const std::string ids = std::string(TRELBICK_TEST_DIR) + "/tools/page_ids/changed_page.json";
  ASSERT_EQ(Run({ScenarioPath("changed_page.json"), "--page-ids", ids}), 0) << err.str();
  report = Report();
  EXPECT_EQ(Texts(Get(report, "trashed")), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Titles(report), (std::vector<std::string>{"危険削除条件アラート", "", "終了"}));
  EXPECT_NE(out.str().find("status: ページ識別子: changed_page.json (1件)"), std::string::npos)
      << out.str();
}

struct BadIdsCase {
  const char* name;
  const char* json;
  const char* message;  // part of the one line on stderr
};

class BadPageIds : public SimCommand, public ::testing::WithParamInterface<BadIdsCase> {};

TEST_P(BadPageIds, EndWithCodeTwoAndOneLineBeforeTheRun) {
  const std::string path = docs + "/ids.json";
  {
    std::ofstream f(path, std::ios::binary);
    f << GetParam().json;
  }
  EXPECT_EQ(Run({ScenarioPath("real_run.json"), "--page-ids", path}), 2);
  const std::string line = err.str();
  EXPECT_NE(line.find(GetParam().message), std::string::npos) << line;
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
  EXPECT_TRUE(out.str().empty());
  EXPECT_FALSE(std::filesystem::exists(docs + "/docs"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadPageIds,
    ::testing::Values(
        BadIdsCase{"Empty", "", "ids.json:1:1: unexpected end"},
        BadIdsCase{"NotJson", "{\"viewer_class\": ", "ids.json:1:18: unexpected end"},
        BadIdsCase{"NotAnObject", "[\"viewer_class\"]", "ids.json:1:1: an object of keys"},
        BadIdsCase{"UnknownKey", "{\n  \"viewer_klass\": \"x\"\n}",
                   "ids.json:2:19: unknown key \"viewer_klass\""},
        BadIdsCase{"NotAText", "{\"next_button_name\": 5}", "\"next_button_name\" must be a text"},
        BadIdsCase{"EmptyText", "{\"next_button_name\": \"\"}", "\"next_button_name\" is empty"},
        BadIdsCase{"TwiceTheSameKey", "{\"iso\": \"ISO\", \"iso\": \"ISO\"}", "appears twice"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SimCommand, MissingPageIdsFile) {
  EXPECT_EQ(Run({"--page-ids", docs + "/none.json"}), 2);
  EXPECT_NE(err.str().find("none.json: cannot be read"), std::string::npos) << err.str();
}

// --- the page's structure, written when a run stops because the page could not be read --------

struct DumpCase {
  const char* name;
  const char* scenario;  // browser, items and actions
  const char* reason;    // the start of the file's reason: the failure's message
  const char* root;
  const char* shown;  // a text of the simulated page that the file must hold
};

class PageStructureAtFailure : public SimCommand, public ::testing::WithParamInterface<DumpCase> {
 protected:
  int RunScenario(const std::string& json) {
    const std::string path = docs + "/scenario.json";
    std::ofstream(path, std::ios::binary) << json;
    return Run({path});
  }
};

constexpr const char* kDated = R"("date_row": "撮影日: 2024年5月1日 撮影時刻: 水 10:00 GMT+09:00")";

TEST_P(PageStructureAtFailure, IsWrittenNextToTheLogWithTheMessagesUnchanged) {
  const std::string json =
      std::string("{\"now\": \"2025-03-01 09:05:03\", ") + GetParam().scenario + "}";
  ASSERT_EQ(RunScenario(json), 0) << err.str();
  JsonValue report = Report();
  ASSERT_EQ(Get(report, "page_dumps").items.size(), 1u) << out.str();
  for (const auto& log : Get(report, "logs").items)
    EXPECT_EQ(log.text.find("ページ構造"), std::string::npos) << "the structure file is not a log";
  const std::string path = Get(report, "page_dumps").items[0].text;
  EXPECT_NE(path.find(docs + "/docs/Googleフォトページ構造_20250301_0905"), std::string::npos);
  EXPECT_EQ(path.substr(path.size() - 5), ".json");
  const std::string text = ReadBytes(path);
  JsonError error;
  auto dump = ParseJson(text, error);
  ASSERT_TRUE(dump) << error.message;
  EXPECT_EQ(Get(*dump, "reason").text.rfind(GetParam().reason, 0), 0u) << Get(*dump, "reason").text;
  EXPECT_EQ(Get(*dump, "root").text, GetParam().root);
  // Written with the Google Photos document as its root, the file names the item the viewer
  // shows by the page's address.
  const bool has_address = std::any_of(dump->members.begin(), dump->members.end(),
                                       [](const JsonValue& m) { return m.key == "address"; });
  EXPECT_EQ(has_address, GetParam().root == std::string("document"));
  if (has_address) {
    EXPECT_EQ(Get(*dump, "address").text.rfind("https://photos.google.com/photo/", 0), 0u);
  }
  EXPECT_EQ(Get(*dump, "cut").text, "");
  EXPECT_NE(text.find(GetParam().shown), std::string::npos) << text;
  // The failure's own message is shown as it was.
  bool shown = false;
  for (const auto& m : Get(report, "messages").items)
    shown = shown || Get(m, "text").text.rfind(GetParam().reason, 0) == 0;
  EXPECT_TRUE(shown);

  // With the log option off in a real run (a test run always writes its log), the user asked
  // for no files.
  std::string off = json;
  const std::string press = "{\"press\": ";
  off.replace(off.find(press), 0, "{\"set\": \"chkLog\", \"value\": false}, ");
  if (const auto test = off.find("\"cmdTest\""); test != std::string::npos)
    off.replace(test, 9, "\"cmdStart\"");
  std::filesystem::remove_all(docs + "/docs");
  ASSERT_EQ(RunScenario(off), 0) << err.str();
  EXPECT_TRUE(Get(Report(), "page_dumps").items.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PageStructureAtFailure,
    ::testing::Values(
        DumpCase{"NoPhotosWindow",
                 R"("actions": [{"press": "cmdTest"}],
                    "browser": {"photos_window": false, "windows": ["銀行 - 個人 - Microsoft Edge"]})",
                 "EdgeのアクティブページがGoogleフォトではありません。", "edge_windows",
                 R"("class": "SidebarContentsSplitView")"},
        DumpCase{"NoNextButton",
                 R"("actions": [{"press": "cmdTest"}], "browser": {"next_button": false},
                    "items": [{"id": "a", "file_name": "a.jpg", )"
                 R"("date_row": "撮影日: 2024年5月1日"}])",
                 "「次の写真を表示」のボタンが取得できませんでした。", "document",
                 R"("name": "ゴミ箱に移動")"},
        DumpCase{"NoInfoList",
                 R"("actions": [{"press": "cmdTest"}],
                    "items": [{"id": "a", "file_name": "a.jpg", "faults": {"details": "missing"}}])",
                 "情報リストの基準要素の取得に失敗しました。", "document",
                 R"("name": "次の写真を表示")"},
        DumpCase{"UnreadableItem",
                 R"("actions": [{"press": "cmdTest"}],
                    "items": [{"id": "a", "rows": [{"type": "Group", "name": "何か", "class": "R9U8ab"}]}])",
                 "情報リストの要素取得に失敗しました。", "document", R"("name": "何か")"},
        DumpCase{"DeletionFails",
                 R"("actions": [{"set": "chkOwn", "value": true}, {"press": "cmdStart"}],
                    "answers": [{"title": "危険削除条件アラート", "answer": "OK"}],
                    "items": [{"id": "a", "file_name": "a.jpg", "source": ["Pixel 8からアップロード"],
                               "date_row": "撮影日: 2024年5月1日 撮影時刻: 水 10:00 GMT+09:00",
                               "faults": {"dialog": false}}])",
                 "確認ダイアログ「ゴミ箱に移動」のボタン押下に失敗しました。", "document",
                 R"("name": "ファイル名: a.jpg")"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PageStructureAtFailure, HoldsNoNameThatTheViewerDoesNotShow) {
  // Another Edge window's title is another site's: only its structure is written.
  ASSERT_EQ(RunScenario(R"({"browser": {"windows": ["銀行 - 個人 - Microsoft Edge"],
                                        "photos_window": false}})"),
            0);
  const std::string text = ReadBytes(Get(Report(), "page_dumps").items.at(0).text);
  EXPECT_EQ(text.find("銀行"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("class": "Chrome_WidgetWin_1", "automation_id": "", "enabled": true)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("name_hidden": true)"), std::string::npos);
}

TEST_F(PageStructureAtFailure, SaysWhereItWasCut) {
  // An unreadable item whose list nests 45 levels deep, then one with 5,001 rows.
  std::string deep = R"({"type": "Group", "name": "底"})";
  for (int i = 0; i < 45; ++i) deep = R"({"type": "Group", "children": [)" + deep + "]}";
  ASSERT_EQ(RunScenario(R"({"items": [{"id": "a", "rows": [)" + deep + "]}]}"), 0) << err.str();
  std::string text = ReadBytes(Get(Report(), "page_dumps").items.at(0).text);
  EXPECT_NE(text.find(R"("cut": "deeper than 40 levels")"), std::string::npos);
  EXPECT_EQ(text.find("底"), std::string::npos);
  JsonError error;
  EXPECT_TRUE(ParseJson(text, error)) << error.message;

  std::string wide = R"({"type": "Text", "name": "x"})";
  for (int i = 0; i < 5000; ++i) wide += R"(, {"type": "Text", "name": "x"})";
  std::filesystem::remove_all(docs + "/docs");
  ASSERT_EQ(RunScenario(R"({"items": [{"id": "a", "rows": [)" + wide + "]}]}"), 0) << err.str();
  text = ReadBytes(Get(Report(), "page_dumps").items.at(0).text);
  EXPECT_NE(text.find(R"("cut": "more than 5000 elements")"), std::string::npos);
  EXPECT_TRUE(ParseJson(text, error)) << error.message;
}

// The elements of a structure file, each with its parent, depth first.
void Flatten(const JsonValue& elements, const JsonValue* parent,
             std::vector<std::pair<const JsonValue*, const JsonValue*>>& out) {
  for (const JsonValue& element : elements.items) {
    out.emplace_back(&element, parent);
    for (const JsonValue& member : element.members) {
      if (member.key == "children") Flatten(member, &element, out);
    }
  }
}

std::string Field(const JsonValue& element, const std::string& key) {
  for (const JsonValue& member : element.members) {
    if (member.key == key) return member.text;
  }
  return {};
}

TEST_F(PageStructureAtFailure, WithTheViewerNotFoundNamesThePagesLabelsForOneRound) {
  // A new release of the page: the viewer's class and the next and trash buttons' names changed.
  const std::string scenario = R"({"now": "2025-03-01 09:05:03",
    "page": {"viewer_class": "Zq7 Xw3", "next_button_name": "次のアイテム",
             "trash_button_name": "削除する"},
    "items": [{"id": "a", "date_row": "撮影日: 2024年5月1日 撮影時刻: 水 10:00 GMT+09:00",
               "camera": "Canon EOS R5", "file_name": "IMG_0001.jpg",
               "source": ["佐藤さんが共有フォトに保存しました"]},
              {"id": "b", "date_row": "撮影日: 2024年4月1日 撮影時刻: 水 10:00 GMT+09:00",
               "file_name": "b.jpg", "source": ["Pixel 8からアップロード"]}]})";
  ASSERT_EQ(RunScenario(scenario), 0) << err.str();
  EXPECT_EQ(Titles(Report()), (std::vector<std::string>{"", "処理エラー"}));
  const std::string text = ReadBytes(Get(Report(), "page_dumps").items.at(0).text);
  JsonError error;
  const auto file = ParseJson(text, error);
  ASSERT_TRUE(file) << error.message;
  std::vector<std::pair<const JsonValue*, const JsonValue*>> elements;
  Flatten(Get(*file, "elements"), nullptr, elements);

  // Read as the guide says: the viewer is the group that holds the viewer's menu bar (its class
  // unchanged); the trash button is the menu bar's button that is not the info button; the next
  // button is the viewer's own button that is not the previous one.
  const page::PageIds built_in;
  const JsonValue* viewer = nullptr;
  const JsonValue* menu_bar = nullptr;
  for (const auto& [element, parent] : elements) {
    if (Field(*element, "type") == "MenuBar" &&
        Field(*element, "class") == built_in.viewer_menu_bar_class) {
      menu_bar = element;
      viewer = parent;
    }
  }
  ASSERT_NE(viewer, nullptr) << text;
  std::string trash_name;
  std::string next_name;
  for (const auto& [element, parent] : elements) {
    if (Field(*element, "type") != "Button") continue;
    const std::string name = Field(*element, "name");
    // The info button sits in a group of the menu bar, the trash button in the bar itself.
    if (parent == menu_bar && name != built_in.info_button_name) trash_name = name;
    if (parent == viewer && name != built_in.prev_button_name) next_name = name;
  }
  EXPECT_EQ(Field(*viewer, "class"), "Zq7 Xw3");
  EXPECT_EQ(trash_name, "削除する") << text;
  EXPECT_EQ(next_name, "次のアイテム") << text;
  // Still nothing of the item's details: no date, file name, person or camera.
  for (const char* detail : {"2024年", "IMG_0001", "佐藤", "Canon", "Pixel 8"})
    EXPECT_EQ(text.find(detail), std::string::npos) << detail;

  // One round: the three identifiers read from the file make the run go through.
  std::ofstream(docs + "/ids.json", std::ios::binary)
      << "{\"viewer_class\": " << JsonQuote(Field(*viewer, "class"))
      << ", \"next_button_name\": " << JsonQuote(next_name)
      << ", \"trash_button_name\": " << JsonQuote(trash_name) << "}";
  std::filesystem::remove_all(docs + "/docs");
  ASSERT_EQ(Run({docs + "/scenario.json", "--page-ids", docs + "/ids.json"}), 0) << err.str();
  EXPECT_EQ(Titles(Report()), (std::vector<std::string>{"", "終了"}));
  EXPECT_EQ(Get(Report(), "processed").number, 2);
}

// --- a written structure, replayed by the simulator ----------------------------------------

TEST_F(SimCommand, PageStructureRoundTripGivesTheSameLog) {
  // Each item of a library, as the structure file of the page showing it...
  std::string error;
  auto original = simcmd::ReadScenario(ReadBytes(ScenarioPath("real_run.json")), error);
  ASSERT_TRUE(original) << error;
  std::string items;
  for (const sim::SimItem& item : original->items) {
    sim::SimWorld world(DateTime{*DateFromYmd(2025, 3, 1), 9 * 3600}, docs + "/w");
    world.OpenEdge(original->browser, {item});
    const auto tool = sim::AssembleTool(world);
    ASSERT_TRUE(tool->form.Form_Load());
    const std::string dump = docs + "/" + item.id + ".json";
    // The first as a run that stopped in error writes it: with the call that failed and the
    // walk's last observations, which a replay leaves aside.
    const bool at_failure = items.empty();
    if (at_failure)
      uia::NoteFailure(tool->walk.uia, "FindFirst", uia::kEFail, "a test's failure",
                       uia::CallSite::Current());
    std::ofstream(dump, std::ios::binary) << PageStructureJson(tool->walk, "test", at_failure);
    items += std::string(items.empty() ? "" : ", ") + "{\"id\": " + JsonQuote(item.id) +
             ", \"kind\": \"" + (item.video ? "video" : "photo") +
             "\", \"page_dump\": " + JsonQuote(item.id + ".json") + "}";
  }
  // ... read back in place of the items' rows, and the first one's in place of the simulated
  // page itself: the same run, byte for byte in its log.
  std::string text = ReadBytes(ScenarioPath("real_run.json"));
  text = text.substr(0, text.find("\"items\"")) + "\"page_dump\": \"" + original->items[0].id +
         ".json\", \"items\": [" + items + "]}";
  std::ofstream(docs + "/replay.json", std::ios::binary) << text;
  ASSERT_EQ(Run({ScenarioPath("real_run.json")}), 0) << err.str();
  const std::string first = ReadBytes(Get(Report(), "logs").items.at(0).text);
  std::filesystem::remove_all(docs + "/docs");
  ASSERT_EQ(Run({docs + "/replay.json"}), 0) << err.str();
  const JsonValue replay = Report();
  EXPECT_EQ(Texts(Get(replay, "trashed")), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(ReadBytes(Get(replay, "logs").items.at(0).text), first);
}

TEST_F(SimCommand, ReplayedPageWithANewViewerClassRunsOnlyWithItsIdentifiersFile) {
  sim::SimWorld world(DateTime{*DateFromYmd(2025, 3, 1), 9 * 3600}, docs + "/w");
  world.OpenEdge({}, {Photo("a", "2024年5月1日")});
  const auto tool = sim::AssembleTool(world);
  ASSERT_TRUE(tool->form.Form_Load());
  std::string dump = PageStructureJson(tool->walk, "test");
  const std::string old_class = "\"class\": \"Cv8Rjc yDSiEe rTpa8b\"";
  ASSERT_NE(dump.find(old_class), std::string::npos);
  dump.replace(dump.find(old_class), old_class.size(), "\"class\": \"Zq7 Xw3\"");
  std::ofstream(docs + "/page.json", std::ios::binary) << dump;
  std::ofstream(docs + "/s.json", std::ios::binary)
      << R"({"now": "2025-03-01 09:05:03", "page_dump": "page.json", "page": {"viewer_class": "Zq7 Xw3"},
             "items": [{"id": "a", "date_row": "撮影日: 2024年5月1日", "file_name": "a.jpg"}]})";
  ASSERT_EQ(Run({docs + "/s.json"}), 0) << err.str();
  EXPECT_EQ(Titles(Report()), (std::vector<std::string>{"", "処理エラー"}));
  std::ofstream(docs + "/ids.json", std::ios::binary) << R"({"viewer_class": "Zq7 Xw3"})";
  ASSERT_EQ(Run({docs + "/s.json", "--page-ids", docs + "/ids.json"}), 0) << err.str();
  const JsonValue report = Report();
  EXPECT_EQ(Titles(report), (std::vector<std::string>{"", "終了"}));
  EXPECT_EQ(Get(report, "processed").number, 1);
}

struct BadDumpCase {
  const char* name;
  std::string dump;     // the structure file's text
  const char* message;  // part of the one line on stderr
};

class BadPageDumps : public SimCommand, public ::testing::WithParamInterface<BadDumpCase> {};

TEST_P(BadPageDumps, EndWithCodeTwoAndOneLineNamingTheFile) {
  std::ofstream(docs + "/dump.json", std::ios::binary) << GetParam().dump;
  std::ofstream(docs + "/s.json", std::ios::binary)
      << "{\"items\": [{\"id\": \"a\",\n  \"page_dump\": \"dump.json\"}]}";
  EXPECT_EQ(Run({docs + "/s.json"}), 2);
  const std::string line = err.str();
  EXPECT_NE(line.find("s.json:2:16: \"page_dump\": dump.json:"), std::string::npos) << line;
  EXPECT_NE(line.find(GetParam().message), std::string::npos) << line;
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
  EXPECT_TRUE(out.str().empty());
}

std::string Nested(int levels) {
  std::string e = "{\"type\": \"Text\"}";
  for (int i = 0; i < levels; ++i) e = "{\"type\": \"Group\", \"children\": [" + e + "]}";
  return "{\"elements\": [{\"type\": \"Text\", \"name\": \"詳細\"}, " + e + "]}";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadPageDumps,
    ::testing::Values(
        BadDumpCase{"Empty", "", ":1:1: unexpected end"},
        BadDumpCase{"NotJson", "{\"elements\": [}", ":1:15: "},
        BadDumpCase{"NoHeading", "{\"elements\": [{\"type\": \"Text\", \"name\": \"情報\"}]}",
                    ":1:14: no \"詳細\" heading"},
        BadDumpCase{"UnknownControlType",
                    "{\"elements\": [{\"type\": \"Text\", \"name\": \"詳細\"},\n"
                    " {\"type\": \"Group\", \"children\": [{\"type\": \"Buton\"}]}]}",
                    "dump.json:2:42: unknown control type \"Buton\""},
        BadDumpCase{"TooDeep", Nested(200), "nesting too deep"},
        BadDumpCase{"Huge", "{\"elements\": [\"" + std::string(10 * 1024 * 1024, 'x') + "\"]}",
                    ":1:1: the file is larger than 4 MiB"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SimCommand, MissingPageDump) {
  std::ofstream(docs + "/s.json", std::ios::binary)
      << "{\"items\": [{\"page_dump\": \"none.json\"}]}";
  EXPECT_EQ(Run({docs + "/s.json"}), 2);
  EXPECT_NE(err.str().find("\"page_dump\": none.json cannot be read"), std::string::npos)
      << err.str();
}

// --- the command as a new user meets it ----------------------------------------------------

TEST_F(SimCommand, CloseActionClosesTheWindow) {
  std::ofstream(docs + "/s.json", std::ios::binary) << R"({"actions": [{"close": true}]})";
  ASSERT_EQ(Run({docs + "/s.json"}), 0) << err.str();
  EXPECT_NE(out.str().find("> close\n"), std::string::npos) << out.str();
  EXPECT_TRUE(Titles(Report()).empty());
}

TEST_F(SimCommand, ActionsAfterCloseAreNotDone) {
  // A closed window takes no more actions: the press after the close starts no run.
  std::ofstream(docs + "/s.json", std::ios::binary) << R"({
    "actions": [{"close": true}, {"set": "chkOwn", "value": true}, {"press": "cmdStart"}],
    "items": [{"id": "a", "date_row": "撮影日: 2024年5月1日", "file_name": "a.jpg",
               "source": ["Pixel 8からアップロード"]}]})";
  ASSERT_EQ(Run({docs + "/s.json"}), 0) << err.str();
  EXPECT_TRUE(out.str().starts_with("trelbick-sim: " + docs + "/s.json, 1 item\n")) << out.str();
  EXPECT_NE(out.str().find("> close\n  (the window is closed: the 2 actions after it are not "
                           "done)\n"),
            std::string::npos)
      << out.str();
  EXPECT_EQ(out.str().find("> press"), std::string::npos) << out.str();
  const JsonValue report = Report();
  EXPECT_TRUE(Titles(report).empty());
  EXPECT_TRUE(Get(report, "trashed").items.empty());
  EXPECT_FALSE(Get(report, "controls").members.empty());
  EXPECT_TRUE(Get(report, "logs").items.empty());
}

struct UnreachedEndCase {
  const char* name;
  const char* scenario;
  const char* line;  // the transcript's line for it
  const char* reported;
};

class UnreachedEnd : public SimCommand, public ::testing::WithParamInterface<UnreachedEndCase> {};

TEST_P(UnreachedEnd, IsListedAtTheEnd) {
  std::ofstream(docs + "/s.json", std::ios::binary) << GetParam().scenario;
  ASSERT_EQ(Run({docs + "/s.json"}), 0) << err.str();
  const std::string t = out.str();
  EXPECT_EQ(t.find("> End"), std::string::npos) << t;
  const std::size_t line = t.find(GetParam().line);
  ASSERT_NE(line, std::string::npos) << t;
  EXPECT_GT(line, t.find("processed: ")) << t;
  EXPECT_EQ(Get(Report(), "unused_end").text, GetParam().reported);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnreachedEnd,
    ::testing::Values(
        UnreachedEndCase{"ItemPastTheLibrary",
                         R"({"end": {"item": 3, "when": "judging"},
                             "items": [{"id": "a", "date_row": "撮影日: 2024年5月1日"},
                                       {"id": "b", "date_row": "撮影日: 2024年4月1日"}]})",
                         "unused end: item 3, judging (the walk judged 2 items)\n",
                         "item 3, judging"},
        UnreachedEndCase{"MovingOnFromTheLastItem",
                         R"({"end": {"item": 1, "when": "moving"},
                             "items": [{"id": "a", "date_row": "撮影日: 2024年5月1日"}]})",
                         "unused end: item 1, moving on (the walk judged 1 item)\n",
                         "item 1, moving on"},
        UnreachedEndCase{"ChecksThatNeverRan",
                         R"({"end": {"when": "viewer_checks"}, "actions": [{"close": true}],
                             "items": [{"id": "a", "date_row": "撮影日: 2024年5月1日"}]})",
                         "unused end: during the start-up checks\n", "during the start-up checks"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SimCommand, ReachedEndIsNotListed) {
  ASSERT_EQ(Run({ScenarioPath("end_pressed.json")}), 0) << err.str();
  EXPECT_EQ(out.str().find("unused end"), std::string::npos) << out.str();
  for (const JsonValue& member : Report().members) EXPECT_NE(member.key, "unused_end");
}

class HelpArgument : public SimCommand, public ::testing::WithParamInterface<const char*> {};

TEST_P(HelpArgument, PrintsTheUsageAndRunsNothing) {
  EXPECT_EQ(Run({GetParam()}), 0);
  EXPECT_TRUE(out.str().starts_with("usage: trelbick-sim [SCENARIO.json]")) << out.str();
  EXPECT_NE(out.str().find("--scenario-from-trace TRACE.json OUT.json"), std::string::npos);
  EXPECT_TRUE(err.str().empty()) << err.str();
  EXPECT_FALSE(std::filesystem::exists(docs + "/docs"));
  EXPECT_FALSE(std::filesystem::exists(docs + "/report.json"));
}

INSTANTIATE_TEST_SUITE_P(Forms, HelpArgument, ::testing::Values("--help", "-h"));

struct EarlyExitCase {
  const char* name;
  std::vector<std::string> args;  // {SCENARIO} stands for a real run that would trash an item
  const char* message;
};

class ExitTwoBeforeAnythingRuns : public SimCommand,
                                  public ::testing::WithParamInterface<EarlyExitCase> {};

TEST_P(ExitTwoBeforeAnythingRuns, WritesNothing) {
  std::ofstream(docs + "/a-file", std::ios::binary) << "x";
  std::filesystem::create_directories(docs + "/a-folder");
  std::vector<std::string> args;
  for (std::string a : GetParam().args) {
    if (a == "{SCENARIO}") a = ScenarioPath("real_run.json");
    if (a.starts_with("{DOCS}")) a = docs + a.substr(6);
    args.push_back(a);
  }
  out.str("");
  err.str("");
  EXPECT_EQ(simcmd::RunSimCommand(args, out, err), 2);
  EXPECT_NE(err.str().find(GetParam().message), std::string::npos) << err.str();
  EXPECT_TRUE(out.str().empty()) << out.str();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(docs))
    EXPECT_TRUE(entry.path().filename() == "a-file" || entry.path().filename() == "a-folder")
        << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExitTwoBeforeAnythingRuns,
    ::testing::Values(
        EarlyExitCase{"ReportInAMissingFolder",
                      {"{SCENARIO}", "--documents", "{DOCS}/docs", "--report", "{DOCS}/no/r.json"},
                      "r.json: cannot be written"},
        EarlyExitCase{"DocumentsIsAFile",
                      {"{SCENARIO}", "--documents", "{DOCS}/a-file"},
                      "a-file: the Documents folder cannot be made"},
        EarlyExitCase{"ScenarioIsAFolder",
                      {"{DOCS}/a-folder", "--documents", "{DOCS}/docs"},
                      "a-folder: is a folder, not a file"},
        EarlyExitCase{
            "DocumentsWithoutValue", {"{SCENARIO}", "--documents"}, "--documents needs a value"},
        EarlyExitCase{"PageIdsIsAFolder",
                      {"{SCENARIO}", "--documents", "{DOCS}/docs", "--page-ids", "{DOCS}/a-folder"},
                      "a-folder: is a folder, not a file"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SimCommand, AnswerNamingAButtonTheBoxLacksStopsSafely) {
  // "Yes" for the OK/Cancel box that starts a run: the box gets Cancel, never its first button.
  std::ofstream(docs + "/s.json", std::ios::binary) << R"({
    "actions": [{"set": "chkOwn", "value": true}, {"press": "cmdStart"}],
    "answers": [{"title": "危険削除条件アラート", "answer": "OK"}, {"title": "", "answer": "Yes"}],
    "items": [{"id": "a", "date_row": "撮影日: 2024年5月1日", "file_name": "a.jpg",
               "source": ["Pixel 8からアップロード"]}]})";
  EXPECT_EQ(Run({docs + "/s.json"}), 2);
  EXPECT_NE(err.str().find("answer 2 (\"\", \"Yes\") names a button that the box 「」 (OKCancel) "
                           "does not have; it was given Cancel"),
            std::string::npos)
      << err.str();
  const std::string line = err.str();
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
  EXPECT_NE(out.str().find("-> Cancel"), std::string::npos) << out.str();
  // The report tells the run as far as it went: the box with the answer it was given.
  const JsonValue report = Report();
  ASSERT_EQ(Get(report, "messages").items.size(), 2u);
  EXPECT_EQ(Get(Get(report, "messages").items[1], "answer").text, "Cancel");
  EXPECT_TRUE(Get(report, "trashed").items.empty());
  EXPECT_FALSE(std::filesystem::exists(docs + "/docs/Googleフォト処理ログ_"));
  for (const auto& entry : std::filesystem::directory_iterator(docs + "/docs"))
    ADD_FAILURE() << "written: " << entry.path();
}

TEST_F(SimCommand, UnusedAnswersAreListed) {
  // A title with a trailing blank matches no box.
  std::ofstream(docs + "/s.json", std::ios::binary) << R"({
    "answers": [{"title": "処理終了 ", "answer": "OK"}, {"title": "", "answer": "OK"}],
    "items": [{"id": "a", "date_row": "撮影日: 2024年5月1日", "file_name": "a.jpg"}]})";
  ASSERT_EQ(Run({docs + "/s.json"}), 0) << err.str();
  EXPECT_NE(out.str().find("unused answer: 「処理終了 」 OK\n"), std::string::npos) << out.str();
  const JsonValue unused = Get(Report(), "unused_answers");
  ASSERT_EQ(unused.items.size(), 1u);
  EXPECT_EQ(Get(unused.items[0], "title").text, "処理終了 ");
  // The report writes Japanese as it is.
  EXPECT_NE(ReadBytes(docs + "/report.json").find("\"処理終了 \""), std::string::npos);
}

TEST_F(SimCommand, RefusalIsMarkedUnderTheActionThatCausedIt) {
  ASSERT_EQ(Run({ScenarioPath("refused_setting.json")}), 0) << err.str();
  const std::string t = out.str();
  EXPECT_NE(t.find("> set txtEndDate \"いつか\"\n  (refused: txtEndDate did not accept this "
                   "value when the focus left it; the focus stays on it)\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("> press cmdTest\n  (not made: the focus could not leave txtEndDate)\n"),
            std::string::npos)
      << t;
}

TEST_F(SimCommand, EndIsShownWhereItIsPressed) {
  ASSERT_EQ(Run({ScenarioPath("end_pressed.json")}), 0) << err.str();
  const std::string t = out.str();
  const std::size_t end = t.find("> End (item 2 (b), judging)\n");
  ASSERT_NE(end, std::string::npos) << t;
  EXPECT_LT(end, t.find("「中断」"));
}

// --- why an item was or was not a target ---------------------------------------------------

struct ReasonCase {
  const char* name;
  const char* actions;  // before the press of cmdTest
  const char* item;     // the one item, without its id
  const char* verdict;
  const char* reason;
};

class Reasons : public SimCommand, public ::testing::WithParamInterface<ReasonCase> {};

TEST_P(Reasons, ComeFromTheVerdict) {
  std::ofstream(docs + "/s.json", std::ios::binary)
      << "{\"now\": \"2025-03-01 09:05:03\", \"actions\": [" << GetParam().actions
      << "{\"press\": \"cmdTest\"}], \"items\": [{\"id\": \"x\", " << GetParam().item << "}]}";
  ASSERT_EQ(Run({docs + "/s.json"}), 0) << err.str();
  const JsonValue verdicts = Get(Report(), "verdicts");
  ASSERT_EQ(verdicts.items.size(), 1u) << out.str();
  EXPECT_EQ(Get(verdicts.items[0], "id").text, "x");
  EXPECT_EQ(Get(verdicts.items[0], "verdict").text, GetParam().verdict);
  EXPECT_EQ(Get(verdicts.items[0], "reason").text, GetParam().reason);
  EXPECT_NE(out.str().find(std::string("verdict: x ") + GetParam().verdict + ": " +
                           GetParam().reason + "\n"),
            std::string::npos)
      << out.str();
}

#define TRELBICK_DATE R"("date_row": "撮影日: 2024年5月1日 撮影時刻: 水 10:00 GMT+09:00", )"
#define TRELBICK_OWN TRELBICK_DATE R"("file_name": "x.jpg", "source": ["Pixel 8からアップロード"])"
#define TRELBICK_SHARED(who) \
  TRELBICK_DATE R"("file_name": "x.jpg", "source": [")" who R"(さんが共有フォトに保存しました"])"
#define TRELBICK_OWN_BOX R"({"set": "chkOwn", "value": true}, )"
#define TRELBICK_DATES(start, end)                                                           \
  R"({"set": "chkDate", "value": true}, {"set": "txtStartDate", "value": ")" start R"("}, )" \
  R"({"set": "txtEndDate", "value": ")" end R"("}, )"

INSTANTIATE_TEST_SUITE_P(
    Table, Reasons,
    ::testing::Values(
        ReasonCase{"OwnUpload", TRELBICK_OWN_BOX, TRELBICK_OWN, "対象", "自分のアップロード"},
        ReasonCase{"SharedSave", "", TRELBICK_SHARED("花子"), "対象", "他者の共有保存 (花子)"},
        ReasonCase{"OwnNotChosen", "", TRELBICK_OWN, "対象外",
                   "自分のアップロードは処理対象にしていない"},
        ReasonCase{"OthersNotChosen",
                   R"({"set": "chkOwn", "value": true}, {"set": "chkOther", "value": false}, )",
                   TRELBICK_SHARED("花子"), "対象外", "他者の共有保存は処理対象にしていない"},
        ReasonCase{"SharerExcluded",
                   R"({"set": "chkOwner", "value": true}, {"set": "txtOwner", "value": "佐藤"}, )"
                   R"({"set": "chkNotOwner", "value": true}, )",
                   TRELBICK_SHARED("佐藤"), "対象外", "共有者「佐藤」は除外リストにある"},
        ReasonCase{"SharerNotListed",
                   R"({"set": "chkOwner", "value": true}, {"set": "txtOwner", "value": "佐藤"}, )",
                   TRELBICK_SHARED("花子"), "対象外", "共有者「花子」は対象リストにない"},
        ReasonCase{"NewerThanTheStart", TRELBICK_OWN_BOX TRELBICK_DATES("2024/4/30", "2024/1/1"),
                   TRELBICK_OWN, "対象外", "撮影日が開始日より新しい"},
        ReasonCase{"OlderThanTheEnd", TRELBICK_OWN_BOX TRELBICK_DATES("2024/12/31", "2024/6/1"),
                   TRELBICK_OWN, "範囲外", "撮影日が終了日より古い"},
        ReasonCase{"VideosNotChosen", TRELBICK_OWN_BOX R"({"set": "chkMovie", "value": false}, )",
                   R"("kind": "video", )" TRELBICK_OWN, "対象外", "動画は処理対象にしていない"},
        ReasonCase{"UsesNoStorage", TRELBICK_OWN_BOX, R"("free_storage": true, )" TRELBICK_OWN,
                   "対象外", "容量カウント外"},
        ReasonCase{
            "CameraNotListed",
            TRELBICK_OWN_BOX
            R"({"set": "chkCameraName", "value": true}, {"set": "txtCameraName", "value": "Canon"}, )",
            R"("camera": "Pixel 8", )" TRELBICK_OWN, "対象外",
            "カメラ名「Pixel 8」は対象リストにない"},
        ReasonCase{
            "NoCameraWhileOneIsAskedFor",
            TRELBICK_OWN_BOX
            R"({"set": "chkCameraName", "value": true}, {"set": "txtCameraName", "value": "Canon"}, )",
            TRELBICK_OWN, "対象外", "カメラ名がない (カメラ名の指定がある)"},
        ReasonCase{"BackedUp", TRELBICK_OWN_BOX,
                   TRELBICK_DATE R"("file_name": "x.jpg", "source": ["バックアップ済み"])",
                   "対象外", "保存元がない (バックアップ済み)"},
        ReasonCase{"UnknownSource", TRELBICK_OWN_BOX,
                   TRELBICK_DATE R"("file_name": "x.jpg", "source": ["どこか"])", "対象外",
                   "保存元が自分のアップロードでも共有保存でもない"},
        ReasonCase{"NoFileName", TRELBICK_OWN_BOX,
                   TRELBICK_DATE R"("camera": "Pixel 8", "source": ["Pixel 8からアップロード"])",
                   "判定不能", "ファイル名が取得できない"}),
    [](const auto& p) { return std::string(p.param.name); });

#undef TRELBICK_DATE
#undef TRELBICK_OWN
#undef TRELBICK_SHARED
#undef TRELBICK_OWN_BOX
#undef TRELBICK_DATES

TEST_F(SimCommand, UnknownArgument) {
  EXPECT_EQ(Run({"--fast"}), 2);
  EXPECT_NE(err.str().find("unknown argument"), std::string::npos);
}

// A command without an engine refuses --engine in one line that names what to install, and runs
// nothing.
TEST_F(SimCommand, EngineWithoutOneSaysWhatToInstall) {
  EXPECT_EQ(Run({"--engine", "chromium"}), 2);
  const std::string message = err.str();
  EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
  for (const char* package : {"libatspi2.0-dev", "pkg-config", "chromium", "at-spi2-core"})
    EXPECT_NE(message.find(package), std::string::npos) << package << " in " << message;
  EXPECT_EQ(message.rfind("trelbick-sim: this build has no chromium engine: install", 0), 0u)
      << message;
  EXPECT_TRUE(out.str().empty()) << out.str();
  EXPECT_TRUE(std::filesystem::is_empty(docs + "/docs"));
}

}  // namespace
}  // namespace trel::test
