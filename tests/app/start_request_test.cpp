#include "app/start_request.h"

#include <gtest/gtest.h>

#include "tool_fixture.h"

namespace trel::test {
namespace {

using Kind = StartRequest::Kind;

struct StartCase {
  std::vector<std::string> args;
  Kind kind;
  int presses;
  std::string refused;
};

TEST(StartRequest, ReadsTheOptionsAndRefusesABadCount) {
  const StartCase cases[] = {
      {{}, Kind::Window, 0, ""},
      {{"/dump"}, Kind::Dump, 0, ""},
      {{"/DUMP"}, Kind::Dump, 0, ""},
      {{"/trace"}, Kind::Trace, 10, ""},
      {{"/Trace", "20"}, Kind::Trace, 20, ""},
      {{"/trace", "1"}, Kind::Trace, 1, ""},
      {{"/trace", "200"}, Kind::Trace, 200, ""},
      {{"/trace", "/dump"}, Kind::Trace, 10, ""},  // the first option counts
      {{"/trace", "0"}, Kind::Refused, 0, "/trace 0"},
      {{"/trace", "201"}, Kind::Refused, 0, "/trace 201"},
      {{"/trace", "十"}, Kind::Refused, 0, "/trace 十"},
      {{"/trace", "-5"}, Kind::Refused, 0, "/trace -5"},
      {{"/trace", "5x"}, Kind::Refused, 0, "/trace 5x"},
      {{"something"}, Kind::Window, 0, ""},
  };
  for (const StartCase& c : cases) {
    const StartRequest request = ReadStartRequest(c.args);
    const std::string where = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(request.kind, c.kind) << where;
    EXPECT_EQ(request.presses, c.presses) << where;
    EXPECT_EQ(request.refused, c.refused) << where;
  }
}

class StartOptionError : public ToolFixture {};

TEST_F(StartOptionError, SaysWhichOptionAndWhatCountIsAllowed) {
  tool = sim::AssembleTool(world);
  tool->form.ShowStartOptionError("/trace 0");
  ASSERT_EQ(Titles(), std::vector<std::string>{"起動オプションエラー"});
  EXPECT_EQ(win().boxes[0].icon, MsgIcon::Exclamation);
  EXPECT_NE(win().boxes[0].text.find("「/trace 0」"), std::string::npos);
  EXPECT_NE(win().boxes[0].text.find("1 から 200"), std::string::npos);
}

}  // namespace
}  // namespace trel::test
