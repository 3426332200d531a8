// The simulated page whose accessibility wakes at the first question: an empty stand-in document
// until the page's tree arrives, as another element.
#include "tool_fixture.h"

namespace trel::test {
namespace {

class SimWakingPage : public ToolFixture {
 protected:
  sim::SimEdge& Open(int wakes_ms) {
    sim::SimBrowser browser;
    browser.wakes_ms = wakes_ms;
    return world.OpenEdge(std::move(browser), {Photo("a", "2024年5月1日")});
  }
  // The tab's document as a search from Edge's window finds it now.
  uia::ElementRef FindDocument() {
    auto automation = world.tree.factory().Create().value;
    auto condition = automation
                         ->CreatePropertyCondition(uia::kAutomationIdPropertyId,
                                                   uia::PropertyValue{std::string("RootWebArea")})
                         .value;
    auto found = world.tree.Wrap(world.edge->window)->FindFirst(uia::TreeScope::Subtree, condition);
    EXPECT_TRUE(found.ok());
    return found.value;
  }
  static bool HasChildren(const uia::ElementRef& element) {
    auto first = element->FindFirst(uia::TreeScope::Children, sim::SimTree::TrueCondition());
    return first.ok() && first.value;
  }
  void At(int64_t ms) { world.clock.Advance(ms * 1000 - world.clock.NowUs()); }
};

TEST_F(SimWakingPage, StandInUntilTheTimeAfterTheFirstQuestion) {
  Open(800);
  // Edge's own window does not wake the page.
  EXPECT_TRUE(world.tree.Wrap(world.edge->window)->CurrentName().ok());
  At(5000);
  const uia::ElementRef stand_in = FindDocument();  // the search wakes it, at 5000
  ASSERT_NE(stand_in, nullptr);
  EXPECT_EQ(stand_in->CurrentControlType().value, uia::kDocument);
  EXPECT_EQ(stand_in->CurrentName().value, "");
  EXPECT_FALSE(HasChildren(stand_in));
  At(5799);
  const uia::ElementRef still = FindDocument();
  EXPECT_EQ(still->GetRuntimeId().value, stand_in->GetRuntimeId().value);
  EXPECT_FALSE(HasChildren(still));
  At(5800);
  const uia::ElementRef real = FindDocument();
  ASSERT_NE(real, nullptr);
  EXPECT_NE(real->GetRuntimeId().value, stand_in->GetRuntimeId().value);
  EXPECT_EQ(real->CurrentName().value, "写真 - Google フォト");
  EXPECT_TRUE(HasChildren(real));
  // The stand-in no longer answers.
  EXPECT_EQ(stand_in->CurrentName().status, uia::kElementNotAvailable);
}

TEST_F(SimWakingPage, AwakePageHasItsDocumentAtOnce) {
  Open(0);
  const uia::ElementRef document = FindDocument();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->CurrentName().value, "写真 - Google フォト");
  EXPECT_TRUE(HasChildren(document));
  EXPECT_EQ(world.edge->stand_in(), nullptr);
}

}  // namespace
}  // namespace trel::test
