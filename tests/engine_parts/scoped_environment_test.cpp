// A change of this process's environment lasts as long as its owner: after it, every variable is
// as it was, whatever order the owners end in.
#include "scoped_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace trel::engine {
namespace {

// Copies the value into a string at once, because a later setenv or unsetenv may invalidate the
// pointer getenv returned. An unset variable gives nullopt, which stays distinct from one set to
// an empty string.
std::optional<std::string> Now(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// Writes the process's environment directly, without a ScopedEnvironment, so that the tests can
// make a starting state and clear it again; nullopt removes the variable.
void Put(const char* name, const std::optional<std::string>& value) {
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
}

TEST(ScopedEnvironment, EveryVariableIsAsBeforeOnceTheOwnerEnds) {
  Put("TRELBICK_TEST_SET", "before");
  Put("TRELBICK_TEST_UNSET", std::nullopt);
  Put("TRELBICK_TEST_GONE", "there");
  {
    ScopedEnvironment scope;
    scope.Set("TRELBICK_TEST_SET", "first");
    // A second Set of one name must not take "first" as the value to go back to: "before" is
    // expected once the scope ends.
    scope.Set("TRELBICK_TEST_SET", "second");
    scope.Set("TRELBICK_TEST_UNSET", "now set");
    scope.Set("TRELBICK_TEST_GONE", std::nullopt);
    EXPECT_EQ(Now("TRELBICK_TEST_SET"), "second");
    EXPECT_EQ(Now("TRELBICK_TEST_UNSET"), "now set");
    EXPECT_EQ(Now("TRELBICK_TEST_GONE"), std::nullopt);
  }
  EXPECT_EQ(Now("TRELBICK_TEST_SET"), "before");
  EXPECT_EQ(Now("TRELBICK_TEST_UNSET"), std::nullopt);
  EXPECT_EQ(Now("TRELBICK_TEST_GONE"), "there");
  // The environment is shared by the whole process, so what Put left set is removed here.
  Put("TRELBICK_TEST_SET", std::nullopt);
  Put("TRELBICK_TEST_GONE", std::nullopt);
}

TEST(ScopedEnvironment, TwoOwnersOfOneVariableEndInEitherOrder) {
  struct Case {
    std::optional<std::string> before;
    bool first_ends_first;
  };
  const Case cases[] = {
      {"before", true}, {"before", false}, {std::nullopt, true}, {std::nullopt, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before.value_or("(unset)") << ", first ends "
                                    << (c.first_ends_first ? "first" : "last"));
    Put("TRELBICK_TEST_SHARED", c.before);
    auto first = std::make_unique<ScopedEnvironment>();
    auto second = std::make_unique<ScopedEnvironment>();
    first->Set("TRELBICK_TEST_SHARED", "first");
    second->Set("TRELBICK_TEST_SHARED", "second");
    // The owner left keeps its own value while it lasts.
    if (c.first_ends_first) {
      // The earlier owner ends while the later one still holds the variable, so its end must not
      // write its saved value over "second".
      first.reset();
      EXPECT_EQ(Now("TRELBICK_TEST_SHARED"), "second");
    } else {
      second.reset();
      EXPECT_EQ(Now("TRELBICK_TEST_SHARED"), "first");
    }
    // One of the two is empty by now, and reset on an empty pointer does nothing, so the same
    // lines serve both orders.
    first.reset();
    second.reset();
    EXPECT_EQ(Now("TRELBICK_TEST_SHARED"), c.before);
  }
  Put("TRELBICK_TEST_SHARED", std::nullopt);
}

}  // namespace
}  // namespace trel::engine
