// The page's record of deletions: how it is read, how the server's confirmation is read, and, on a
// live run of `trelbick-sim --engine chromium`, a report that lists a deletion made right before
// the run's end, however late its record reaches the server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include "chromium_engine.h"
#include "common/json.h"
#include "engine_processes.h"

extern char** environ;

namespace trel::engine {
namespace {

using namespace std::chrono_literals;

TEST(DeletionRecord, ReadsEachDeletionWithItsTimeAndAddressWhenGiven) {
  const auto deletions = ReadDeletionRecord(
      "{\"trashed\": \"p01\", \"t_ms\": 812, \"wall_ms\": 1765987200123, \"address\": "
      "\"https://photos.google.com/photo/p01\"}\n"
      "not json\n"
      "{\"t_ms\": 900}\n"
      "{\"trashed\": 7, \"t_ms\": 950}\n"
      "{\"trashed\": \"写真2\", \"t_ms\": 1000}\n"
      "{\"trashed\": \"p03\", \"t_ms\": 1100, \"wall_ms\": 1765987201000}");
  ASSERT_EQ(deletions.size(), 3u);
  EXPECT_EQ(deletions[0].id, "p01");
  EXPECT_EQ(deletions[0].at_ms, 1765987200123);
  EXPECT_EQ(deletions[0].address, "https://photos.google.com/photo/p01");
  // Without a wall time a deletion counts after every verdict; without an address it has none.
  EXPECT_EQ(deletions[1].id, "写真2");
  EXPECT_EQ(deletions[1].at_ms, std::numeric_limits<int64_t>::max());
  EXPECT_FALSE(deletions[1].address);
  EXPECT_EQ(deletions[2].id, "p03");
  EXPECT_FALSE(deletions[2].address);
  EXPECT_TRUE(ReadDeletionRecord("").empty());
}

TEST(DeletionRecord, RecordsThatArriveOutOfTurnAreListedInThePagesOrder) {
  struct Case {
    const char* text;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {"{\"seq\": 2, \"trashed\": \"b\", \"t_ms\": 2}\n{\"seq\": 1, \"trashed\": \"a\", \"t_ms\": "
       "1}\n"
       "{\"seq\": 3, \"trashed\": \"c\", \"t_ms\": 3}",
       {"a", "b", "c"}},
      // A record without its number: the record's own order stands.
      {"{\"seq\": 2, \"trashed\": \"b\", \"t_ms\": 2}\n{\"trashed\": \"a\", \"t_ms\": 1}",
       {"b", "a"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> ids;
    for (const auto& deletion : ReadDeletionRecord(c.text)) ids.push_back(deletion.id);
    EXPECT_EQ(ids, c.ids) << c.text;
  }
}

TEST(DeletionRecord, TheServersConfirmationCountsOnlyForItsRoundAndWhenWhole) {
  struct Case {
    const char* text;
    int round;
    FlushAnswer answer;
  };
  const Case cases[] = {
      {"", 1, FlushAnswer::NotYet},
      {"1 3 3\n", 1, FlushAnswer::Complete},
      {"1 0 0\n", 1, FlushAnswer::Complete},
      {"1 3 3\n", 2, FlushAnswer::NotYet},
      {"2 3 2\n", 2, FlushAnswer::Incomplete},
      {"2 3", 2, FlushAnswer::NotYet},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadFlushAnswer(c.text, c.round), c.answer) << c.text << " round " << c.round;
}

// ---- A live run ended right after a deletion --------------------------------------------------

// Three targets; End pressed right after the first one's verdict, so that the run ends as the
// viewer moves on from its deletion.
constexpr const char* kEndsAfterADeletion = R"({
  "now": "2025-03-01 09:05:03",
  "actions": [{"set": "chkOwn", "value": true}, {"press": "cmdStart"}],
  "answers": [{"title": "危険削除条件アラート", "answer": "OK"}],
  "end": {"item": 1, "when": "moving"},
  "items": [
    {"id": "a", "date_row": "撮影日: 2024年6月1日 撮影時刻: 土 10:00 GMT+09:00",
     "file_name": "a.jpg", "source": ["Pixel 8からアップロード"]},
    {"id": "b", "date_row": "撮影日: 2024年5月1日 撮影時刻: 水 10:00 GMT+09:00",
     "file_name": "b.jpg", "source": ["Pixel 8からアップロード"]},
    {"id": "c", "date_row": "撮影日: 2024年4月1日 撮影時刻: 月 10:00 GMT+09:00",
     "file_name": "c.jpg", "source": ["Pixel 8からアップロード"]}
  ]
})";

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const JsonValue* Member(const JsonValue& object, const std::string& key) {
  for (const JsonValue& m : object.members) {
    if (m.key == key) return &m;
  }
  return nullptr;
}

// Runs `trelbick-sim` (beside this program) with `args` and `env` added to the environment, its
// output to `out`; its exit status, or none when it did not end within `limit` (it is killed).
std::optional<int> RunSim(const std::vector<std::string>& args, const std::vector<std::string>& env,
                          const std::filesystem::path& out, std::chrono::seconds limit) {
  const auto sim = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "trelbick-sim";
  std::vector<std::string> argv = {sim.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> envs = env;
  for (char** e = environ; *e; ++e) envs.emplace_back(*e);
  std::vector<char*> argp, envp;
  for (auto& a : argv) argp.push_back(a.data());
  for (auto& e : envs) envp.push_back(e.data());
  argp.push_back(nullptr);
  envp.push_back(nullptr);
  const std::string out_path = out.string();
  const pid_t child = fork();
  if (child == 0) {
    if (!freopen(out_path.c_str(), "w", stdout) || dup2(fileno(stdout), 2) < 0) _exit(126);
    execve(argp[0], argp.data(), envp.data());
    _exit(127);
  }
  const auto until = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(50ms);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DeletionRecordLive : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    const std::string missing = EngineProcesses::MissingPrograms();
    if (!missing.empty()) GTEST_SKIP() << missing;
    std::string base = (std::filesystem::temp_directory_path() / "trelbick-record-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(base.data()));
    dir_ = base;
    std::ofstream(dir_ / "scenario.json", std::ios::binary) << kEndsAfterADeletion;
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty() && !HasFailure()) std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
};

// The record's request may reach the server after the run's end (the delay stands for a busy
// machine): the report waits for the page to confirm it.
TEST_P(DeletionRecordLive, ARunEndedRightAfterADeletionListsItInItsReport) {
  const int delay_ms = GetParam();
  const auto exit =
      RunSim({(dir_ / "scenario.json").string(), "--engine", "chromium", "--documents",
              (dir_ / "docs").string(), "--report", (dir_ / "report.json").string()},
             {"TRELBICK_RECORD_DELAY_MS=" + std::to_string(delay_ms)}, dir_ / "out.txt", 120s);
  ASSERT_EQ(exit, 0) << ReadText(dir_ / "out.txt");
  const std::string transcript = ReadText(dir_ / "out.txt");
  ASSERT_NE(transcript.find("> End (item 1"), std::string::npos) << transcript;
  JsonError error;
  const auto report = ParseJson(ReadText(dir_ / "report.json"), error);
  ASSERT_TRUE(report) << "report not JSON: " << error.message;
  const JsonValue* trashed = Member(*report, "trashed");
  ASSERT_TRUE(trashed) << transcript;
  std::vector<std::string> ids;
  for (const JsonValue& id : trashed->items) ids.push_back(id.text);
  EXPECT_EQ(ids, std::vector<std::string>{"a"}) << transcript;
  EXPECT_NE(transcript.find("trashed: 1\n"), std::string::npos) << transcript;
}

INSTANTIATE_TEST_SUITE_P(RecordDelays, DeletionRecordLive, ::testing::Values(0, 400),
                         [](const auto& p) { return "delay_" + std::to_string(p.param); });

}  // namespace
}  // namespace trel::engine
