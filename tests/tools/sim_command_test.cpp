#include "sim_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/json.h"
#include "sim/sim_text.h"
#include "tool_fixture.h"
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
      cp932.ToAnsi(std::string(kLogHeader)) + "\r\n" +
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

TEST_F(SimCommand, UnwritableLogIsAskedAbout) {
  const std::string path = docs + "/no_log.json";
  {
    std::ofstream f(path, std::ios::binary);
    f << R"({"log_writable": false, "answers": [{"title": "処理ログ", "answer": "No"}],
             "items": [{"date_row": "撮影日: 2024年5月1日 撮影時刻: 水 10:00 GMT+09:00"}]})";
  }
  ASSERT_EQ(Run({path}), 0) << err.str();
  const JsonValue report = Report();
  EXPECT_EQ(Titles(report), (std::vector<std::string>{"", "処理ログ"}));
  EXPECT_EQ(Get(Get(report, "messages").items[1], "buttons").text, "YesNo");
  EXPECT_EQ(Get(report, "processed").number, 0);
  EXPECT_TRUE(Get(report, "logs").items.empty());
}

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
        BadCase{"BadNow", "{\"now\": \"2025-02-30 10:00:00\"}", "\"now\" must be"},
        BadCase{"CheckBoxGivenText", "{\"actions\": [{\"set\": \"chkOwn\", \"value\": \"yes\"}]}",
                "the value of a check box must be true or false"},
        BadCase{"UnknownRowType", "{\"items\": [{\"rows\": [{\"type\": \"Buton\"}]}]}",
                "unknown control type \"Buton\""},
        BadCase{"HalfTheSizeRows", "{\"items\": [{\"megapixels\": \"12\"}]}", "come together"}),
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
        BadIdsCase{"Empty", "", "ids.json 1行1列: unexpected end"},
        BadIdsCase{"NotJson", "{\"viewer_class\": ", "ids.json 1行18列: unexpected end"},
        BadIdsCase{"NotAnObject", "[\"viewer_class\"]", "1行1列: an object of keys"},
        BadIdsCase{"UnknownKey", "{\n  \"viewer_klass\": \"x\"\n}",
                   "2行19列: unknown key \"viewer_klass\""},
        BadIdsCase{"NotAText", "{\"next_button_name\": 5}", "\"next_button_name\" must be a text"},
        BadIdsCase{"EmptyText", "{\"next_button_name\": \"\"}", "\"next_button_name\" is empty"},
        BadIdsCase{"TwiceTheSameKey", "{\"iso\": \"ISO\", \"iso\": \"ISO\"}", "appears twice"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SimCommand, MissingPageIdsFile) {
  EXPECT_EQ(Run({"--page-ids", docs + "/none.json"}), 2);
  EXPECT_NE(err.str().find("none.json: cannot be read"), std::string::npos) << err.str();
}

TEST_F(SimCommand, UnknownArgument) {
  EXPECT_EQ(Run({"--fast"}), 2);
  EXPECT_NE(err.str().find("unknown argument"), std::string::npos);
}

}  // namespace
}  // namespace trel::test
