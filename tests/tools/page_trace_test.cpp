// The recorded timeline of the viewer on the simulator's page: the command that records it, the
// scenario derived from it, and the reader of its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sim_command/page_trace_reader.h"
#include "sim_command/scenario.h"
#include "sim_command/sim_command.h"
#include "sim_command/trace_scenario.h"
#include "tool_fixture.h"

namespace trel::test {
namespace {

class PageTraceCommand : public ::testing::Test {
 protected:
  PageTraceCommand() : dir(MakeTempDir()) {}

  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return simcmd::RunSimCommand(args, out, err);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Records `presses` presses on the scenario's page; the trace file's path.
  std::string Trace(const std::string& scenario, int presses, const std::string& documents) {
    EXPECT_EQ(Run({scenario, "--trace", std::to_string(presses), "--documents", documents}), 0)
        << err.str();
    for (const auto& entry : std::filesystem::directory_iterator(documents)) {
      if (entry.path().filename().string().starts_with(kPageTracePrefix))
        return entry.path().string();
    }
    ADD_FAILURE() << "no trace in " << documents << "\n" << out.str();
    return {};
  }
  static PageTrace Read(const std::string& path) {
    std::string error;
    auto trace = simcmd::ReadPageTrace(ReadBytes(path), error);
    EXPECT_TRUE(trace) << error;
    return trace.value_or(PageTrace{});
  }

  std::string dir;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(PageTraceCommand, ScenarioReaderTakesAnAddressThatLeads) {
  std::string error;
  const auto scenario = simcmd::ReadScenario(
      R"({"items": [{"id": "a"}, {"id": "b", "faults": {"address_ms": -80}}]})", error);
  ASSERT_TRUE(scenario) << error;
  EXPECT_EQ(scenario->items[1].address_ms, -80);
}

TEST_F(PageTraceCommand, RecordsTheScenariosPageAndNamesTheFile) {
  const std::string path =
      Trace(std::string(TRELBICK_TEST_DIR) + "/tools/scenarios/slow_page.json", 2, dir + "/docs");
  ASSERT_FALSE(path.empty());
  EXPECT_NE(out.str().find("page transitions: " + path), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("「ページ遷移の記録」"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("trashed: 0"), std::string::npos) << out.str();
  EXPECT_EQ(Read(path).presses.size(), 2u);
}

TEST_F(PageTraceCommand, ACountOutsideOneToTwoHundredIsRefused) {
  for (const char* count : {"0", "201", "x", "-3", ""}) {
    EXPECT_EQ(Run({"--trace", count, "--documents", dir + "/docs"}), 2) << count;
    EXPECT_NE(err.str().find("--trace needs a count of presses from 1 to 200"), std::string::npos)
        << err.str();
    EXPECT_TRUE(out.str().empty());
  }
  EXPECT_EQ(Run({"--trace"}), 2);
  EXPECT_FALSE(std::filesystem::exists(dir + "/docs"));
}

// A library of five items; the second and the third carry the faults given.
std::string FaultyScenario(const std::string& faults_of_second,
                           const std::string& faults_of_third) {
  std::string items;
  for (int i = 1; i <= 5; ++i) {
    const std::string id = "k" + std::to_string(i);
    const std::string& faults = i == 2   ? faults_of_second
                                : i == 3 ? faults_of_third
                                         : std::string();
    items += std::string(i > 1 ? ",\n" : "") + R"({"id": ")" + id +
             R"(", "date_row": "撮影日: 2024年5月)" + std::to_string(i) +
             R"(日 撮影時刻: 水 10:00 GMT+09:00", "file_name": ")" + id + R"(.jpg")" +
             (faults.empty() ? "" : R"(, "faults": {)" + faults + "}") + "}";
  }
  return "{\"items\": [\n" + items + "\n]}";
}

struct RoundTrip {
  const char* name;
  const char* second;  // the faults of the second item
  const char* third;   // ... and of the third
};

class TraceRoundTrip : public PageTraceCommand, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(TraceRoundTrip, ReplaysTheSameTimeline) {
  const std::string scenario =
      Write("faulty.json", FaultyScenario(GetParam().second, GetParam().third));
  const PageTrace recorded = Read(Trace(scenario, 3, dir + "/first"));
  ASSERT_EQ(recorded.presses.size(), 3u);
  // The faults show in the timeline: some press sees the page change after the press itself.
  bool changes_later = false;
  for (const PressTimeline& press : recorded.presses) changes_later |= press.changes.size() > 1;
  EXPECT_TRUE(changes_later);

  const std::string replay = dir + "/replay.json";
  ASSERT_EQ(Run({"--scenario-from-trace", Trace(scenario, 3, dir + "/first2"), replay}), 0)
      << err.str();
  const PageTrace replayed = Read(Trace(replay, 3, dir + "/second"));
  std::string why;
  EXPECT_TRUE(simcmd::SameTimeline(recorded, replayed, 25, why)) << why;
  // The replay's panels are the sample's, not the recorded page's.
  EXPECT_NE(replayed.start.date, recorded.start.date);
}

INSTANTIATE_TEST_SUITE_P(
    EachTimingFault, TraceRoundTrip,
    ::testing::Values(
        RoundTrip{"Leave", R"("leave_ms": 140)", R"("leave_ms": 35)"},
        RoundTrip{"Stays", R"("stays_ms": 300)", R"("stays_ms": 45)"},
        RoundTrip{"StaysFindable", R"("stays_ms": 250, "stays_findable": true)", ""},
        RoundTrip{"Blink", R"("stays_ms": 400, "blink_ms": 120)",
                  R"("stays_ms": 60, "blink_ms": 60)"},
        RoundTrip{"Gap", R"("gap_ms": 180)", R"("gap_ms": 20)"},
        RoundTrip{"AddressLags", R"("address_ms": 90)", R"("address_ms": 600)"},
        RoundTrip{"AddressLeads", R"("leave_ms": 200)", R"("address_ms": -150, "leave_ms": 70)"},
        RoundTrip{"TrashButton", R"("trash_disabled_ms": 130)", R"("trash_silent_ms": 80)"},
        RoundTrip{
            "AllAtOnce",
            R"("leave_ms": 95, "stays_ms": 310, "blink_ms": 40, "gap_ms": 60, "address_ms": 230)",
            R"("leave_ms": 50, "stays_ms": 200, "stays_findable": true, "gap_ms": 30, "address_ms": -20)"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PageTraceCommand, AnotherTimingIsNotTheSameTimeline) {
  const PageTrace recorded =
      Read(Trace(Write("faulty.json", FaultyScenario(R"("stays_ms": 300)", "")), 2, dir + "/a"));
  ASSERT_GE(recorded.presses.at(1).changes.size(), 2u);
  std::string why;
  PageTrace later = recorded;
  later.presses[1].changes[1].ms += 30;
  EXPECT_FALSE(simcmd::SameTimeline(recorded, later, 25, why));
  EXPECT_NE(why.find("press 2: change 2 at"), std::string::npos) << why;
  PageTrace reordered = recorded;
  auto& changes = reordered.presses[1].changes;
  std::swap(changes[0].look, changes[1].look);
  EXPECT_FALSE(simcmd::SameTimeline(recorded, reordered, 25, why));
  PageTrace shorter = recorded;
  shorter.presses.pop_back();
  EXPECT_FALSE(simcmd::SameTimeline(recorded, shorter, 25, why));
}

struct BadTrace {
  const char* name;
  std::string json;
  const char* message;  // part of the one line on stderr
};

class BadTraces : public PageTraceCommand, public ::testing::WithParamInterface<BadTrace> {};

TEST_P(BadTraces, EndWithCodeTwoAndTheFilesPlace) {
  const std::string trace = Write("trace.json", GetParam().json);
  EXPECT_EQ(Run({"--scenario-from-trace", trace, dir + "/out.json"}), 2);
  const std::string line = err.str();
  EXPECT_EQ(line.rfind(trace + ":", 0), 0u) << line;
  EXPECT_NE(line.find(GetParam().message), std::string::npos) << line;
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
  EXPECT_FALSE(std::filesystem::exists(dir + "/out.json"));
}

// A whole trace with one press, its start look replaced by `start`.
std::string TraceWith(const std::string& start) {
  return R"({"page_transitions": 1, "version": "1.0.0", "written_at": "2025/01/15 10:00:00",
 "window_title": "t", "look_ms": 10, "presses_asked": 1, "stopped": "", "page_ids": {},
 "start": )" +
         start + R"(,
 "presses": [{"settled_ms": 0, "changes": [{"ms": 0, "headings": 1, "list": 2,
   "previous_list": "not_available", "date": null, "key": "b", "next": "enabled", "trash": "enabled"}]}],
 "calls": []})";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadTraces,
    ::testing::Values(
        BadTrace{"NotJson", "{\"page_transitions\": ", ":1:22: "},
        BadTrace{"AScenario", "{\"items\": []}",
                 ":1:11: unknown key \"items\" in a page transitions file"},
        BadTrace{
            "UnknownAnswer",
            TraceWith(
                R"({"headings": 1, "list": 1, "previous_list": "gone", "date": null, "key": "a", "next": "enabled", "trash": "enabled"})")
                .c_str(),
            ":3:55: unknown value \"gone\" of \"previous_list\""},
        BadTrace{
            "MissingKey",
            TraceWith(
                R"({"headings": 1, "list": 1, "previous_list": "none", "date": null, "next": "enabled", "trash": "enabled"})")
                .c_str(),
            ":3:11: \"start\" needs \"key\""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PageTraceCommand, ChangesOutOfOrderAreRefused) {
  std::string text = TraceWith(
      R"({"headings": 1, "list": 1, "previous_list": "none", "date": null, "key": "a", "next": "enabled", "trash": "enabled"})");
  text.replace(
      text.find(R"("changes": [)") + 12, 0,
      R"({"ms": 50, "headings": 1, "list": 1, "previous_list": "answered", "date": null, "key": "a", "next": "enabled", "trash": "enabled"}, )");
  EXPECT_EQ(Run({"--scenario-from-trace", Write("trace.json", text), dir + "/out.json"}), 2);
  EXPECT_NE(err.str().find("in the order of their times"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace trel::test
