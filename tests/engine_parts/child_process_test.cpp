// A program started by the engine's processes belongs to one owner at a time: an owner that takes
// another's program ends its own first, and the one it took it from holds nothing.
#include "child_process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <utility>

namespace trel::engine {
namespace {

using namespace std::chrono_literals;

class ChildProcessMove : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string base = (std::filesystem::temp_directory_path() / "trelbick-child-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(base.data()));
    dir_ = base;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ChildProcess Sleeper() { return ChildProcess({"/bin/sleep", "30"}, {}, Log()); }
  std::string Log() const { return (dir_ / "child.log").string(); }
  // Whether a process of that id is there (a reaped one is not).
  static bool Exists(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

  std::filesystem::path dir_;
};

TEST_F(ChildProcessMove, AssignmentEndsTheProgramTheTargetHeldAndEmptiesTheSource) {
  ChildProcess target = Sleeper();
  const pid_t held = target.pid();
  ASSERT_GT(held, 0);
  {
    ChildProcess source = Sleeper();
    const pid_t taken = source.pid();
    ASSERT_GT(taken, 0);
    target = std::move(source);
    EXPECT_EQ(target.pid(), taken);
    EXPECT_EQ(source.pid(), 0);
    EXPECT_FALSE(source.running());
    EXPECT_FALSE(Exists(held)) << "the program the target held still runs: " << held;
  }
  // The emptied source's end leaves the program it gave away running.
  EXPECT_TRUE(target.running());
  target.End(0ms);
  EXPECT_FALSE(target.running());
}

TEST_F(ChildProcessMove, TheOutputPipeGoesWithTheProgram) {
  ChildProcess target = Sleeper();
  ChildProcess source({"/bin/echo", "hello"}, {}, Log(), true);
  ASSERT_GT(source.pid(), 0);
  target = std::move(source);
  EXPECT_EQ(target.ReadLine(5s), "hello");
  EXPECT_EQ(source.ReadLine(0ms), "");
  EXPECT_EQ(target.WaitExit(5s), 0);
}

}  // namespace
}  // namespace trel::engine
