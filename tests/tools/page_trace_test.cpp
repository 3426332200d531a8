// The recorded timeline of the viewer on the simulator's page: the command that records it, the
// scenario derived from it, and the reader of its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "page_trace_reader.h"
#include "scenario.h"
#include "sim_command.h"
#include "tool_fixture.h"
#include "trace_scenario.h"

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

}  // namespace
}  // namespace trel::test
