// A simulated browser whose tree lags the page: the tool reads the page as of the browser's last
// update, a press's own changes come with the update shortly after it, every other change no
// sooner than the set time after the update before, and the address only ever goes with an
// update.
#include "tool_fixture.h"
#include "uia/element_actions.h"

namespace trel::test {
namespace {

// What the test does at a moment, and what the tool reads then (through the automation
// interface). Times are ms of the page's clock.
struct Step {
  enum class Do { Look, Next, Trash, Confirm, Hold, Restore };
  int64_t at_ms = 0;
  Do what = Do::Look;
  std::string date;     // the first date row found ("" none); "*": not checked
  std::string address;  // the item the address names ("" none); "*": not checked
  int dialog = -1;      // 1: the dialog is found, 0: it is not, -1: not checked
  int held = -1;        // the date row held (Do::Hold) answers: 1, does not: 0, -1: not checked
  int trash = -1;       // the trash button reads enabled: 1, disabled: 0, -1: not checked
  int next = -1;        // the same of the next button
};

struct LagCase {
  const char* name;
  int tree_update_ms;
  std::function<void(std::vector<sim::SimItem>&)> faults;  // on items a, b, c
  std::vector<Step> steps;
};

using Do = Step::Do;

class SimTreeUpdatesTable : public ToolFixture, public ::testing::WithParamInterface<LagCase> {
 protected:
  void SetUp() override {
    std::vector<sim::SimItem> items = {Photo("a", "2024年5月1日"), Photo("b", "2024年4月1日"),
                                       Photo("c", "2024年3月1日")};
    GetParam().faults(items);
    sim::SimBrowser browser;
    browser.tree_update_ms = GetParam().tree_update_ms;
    world.OpenEdge(browser, items);
    automation = world.tree.factory().Create().value;
  }
  void At(int64_t ms) {
    world.clock.Advance(ms * 1000 - world.clock.NowUs());
    world.tree.Touch();
  }
  uia::ElementRef Find(const std::string& class_name) {
    auto condition = automation->CreatePropertyCondition(uia::kClassNamePropertyId, class_name);
    auto found =
        world.tree.Wrap(world.edge->document)->FindFirst(uia::TreeScope::Subtree, condition.value);
    return found.ok() ? found.value : nullptr;
  }
  // The item whose date row is found first, by the date in it ("" none).
  std::string DateShown() {
    auto row = Find(page::PageIds{}.date_row_class);
    if (!row) return "";
    auto name = row->CurrentName();
    return name.ok() ? name.value : "?";
  }
  std::string AddressShown() {
    auto address = uia::uiValueText(world.tree.Wrap(world.edge->document));
    if (!address) return "";
    return address->substr(address->rfind('/') + 1);
  }
  void Invoke(const sim::SimNodeRef& node) {
    auto pattern = world.tree.Wrap(node)->GetCurrentPattern(uia::kInvokePatternId);
    ASSERT_TRUE(pattern.ok() && pattern.value);
    EXPECT_EQ(pattern.value->AsInvokePattern()->Invoke(), uia::kOk);
  }
  void Run(const Step& step) {
    At(step.at_ms);
    switch (step.what) {
      case Do::Next:
        Invoke(world.edge->next_button);
        break;
      case Do::Trash:
        Invoke(world.edge->trash_button);
        break;
      case Do::Confirm: {
        auto dialog = Find(page::PageIds{}.trash_dialog_class);
        ASSERT_TRUE(dialog);
        const sim::SimNodeRef& node = world.edge->dialog();
        ASSERT_NE(node, nullptr);
        Invoke(node->children.back());
        break;
      }
      case Do::Hold:
        held = Find(page::PageIds{}.date_row_class);
        ASSERT_TRUE(held);
        break;
      case Do::Restore:
        world.edge->Restore();
        break;
      case Do::Look:
        break;
    }
  }

  uia::AutomationRef automation;
  uia::ElementRef held;
};

std::string Date(const std::string& day) {
  return "撮影日: 2024年" + day + " 撮影時刻: 水 10:00 GMT+09:00";
}

TEST_P(SimTreeUpdatesTable, ToolReadsThePageAsOfTheLastUpdate) {
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE("at " + std::to_string(step.at_ms) + " ms");
    Run(step);
    if (HasFatalFailure()) return;
    if (step.date != "*") {
      EXPECT_EQ(DateShown(), step.date);
    }
    if (step.address != "*") {
      EXPECT_EQ(AddressShown(), step.address);
    }
    if (step.dialog >= 0) {
      EXPECT_EQ(Find(page::PageIds{}.trash_dialog_class) != nullptr, step.dialog == 1);
    }
    if (step.held >= 0) {
      ASSERT_TRUE(held);
      EXPECT_EQ(held->CurrentName().ok(), step.held == 1);
    }
    const std::pair<int, sim::SimNodeRef> buttons[] = {{step.trash, world.edge->trash_button},
                                                       {step.next, world.edge->next_button}};
    for (const auto& [expected, button] : buttons) {
      if (expected < 0) continue;
      auto enabled = world.tree.Wrap(button)->CurrentIsEnabled();
      ASSERT_TRUE(enabled.ok());
      EXPECT_EQ(enabled.value, expected == 1) << button->name;
    }
  }
}

const std::string kA = Date("5月1日");
const std::string kB = Date("4月1日");
const std::string kC = Date("3月1日");

void NoFaults(std::vector<sim::SimItem>&) {}

INSTANTIATE_TEST_SUITE_P(
    Table, SimTreeUpdatesTable,
    ::testing::
        Values(
            // 0: the tree is the page as it is, a press's change seen as soon as it returns.
            LagCase{"NoLagIsThePageAsItIs",
                    0,
                    NoFaults,
                    {{1000, Do::Next, kB, "b"}, {1000, Do::Look, kB, "b"}}},
            // A press's own change (the next item, its address) comes with the update 30 ms after
            // the press: not as the press returns, nor a moment before.
            LagCase{"PressChangeComesWithTheUpdateAfterIt",
                    150,
                    NoFaults,
                    {{1000, Do::Next, kA, "a"},
                     {1029, Do::Look, kA, "a"},
                     {1030, Do::Look, kB, "b"},
                     {1100, Do::Next, kB, "b"},
                     {1130, Do::Look, kC, "c"}}},
            // A change long after the last update goes out at once.
            LagCase{"LoneChangeGoesOutAtOnce",
                    150,
                    [](std::vector<sim::SimItem>& items) { items[0].moves_on_ms = 600; },
                    {{599, Do::Look, kA, "a"}, {600, Do::Look, kB, "b"}}},
            // A change of the page's own, 20 ms after the press's update: no sooner than 150 ms
            // after it.
            LagCase{"LaterChangeWaitsForTheSpacing",
                    150,
                    [](std::vector<sim::SimItem>& items) { items[1].moves_on_ms = 48; },
                    {{1000, Do::Next, kA, "a"},
                     {1030, Do::Look, kB, "b"},
                     {1179, Do::Look, kB, "b"},
                     {1180, Do::Look, kC, "c"}}},
            // The same at 300 ms.
            LagCase{"LaterChangeWaitsForALongerSpacing",
                    300,
                    [](std::vector<sim::SimItem>& items) { items[1].moves_on_ms = 48; },
                    {{1000, Do::Next, kA, "a"},
                     {1030, Do::Look, kB, "b"},
                     {1329, Do::Look, kB, "b"},
                     {1330, Do::Look, kC, "c"}}},
            // A move due after the press (leave_ms) is no change of the press's task.
            LagCase{"LateMoveAfterAPressWaitsForTheSpacing",
                    150,
                    [](std::vector<sim::SimItem>& items) { items[0].leave_ms = 100; },
                    {{1000, Do::Next, kA, "a"},
                     {1030, Do::Look, kA, "a"},
                     {1179, Do::Look, kA, "a"},
                     {1180, Do::Look, kB, "b"}}},
            // b's address changes 300 ms after b is shown, alone: it waits for the next change of
            // the content (the trash button enabled 800 ms after b is shown) ...
            LagCase{"AddressAloneWaitsForTheNextContentChange",
                    150,
                    [](std::vector<sim::SimItem>& items) {
                      items[1].address_ms = 300;
                      items[1].trash_disabled_ms = 800;
                    },
                    {{1000, Do::Next, kA, "a"},
                     {1030, Do::Look, kB, "a"},
                     {1801, Do::Look, kB, "a"},
                     {1802, Do::Look, kB, "b"}}},
            // ... and for ever when nothing else changes.
            LagCase{
                "AddressAloneSendsNoUpdate",
                150,
                [](std::vector<sim::SimItem>& items) { items[1].address_ms = 300; },
                {{1000, Do::Next, kA, "a"}, {1030, Do::Look, kB, "a"}, {5000, Do::Look, kB, "a"}}},
            // An address set ahead of a move due goes with the move's update.
            LagCase{"AddressAheadGoesWithTheMove",
                    150,
                    [](std::vector<sim::SimItem>& items) {
                      items[0].leave_ms = 400;
                      items[1].address_ms = -200;
                    },
                    {{1000, Do::Next, kA, "a"},
                     {1300, Do::Look, kA, "a"},
                     {1401, Do::Look, kA, "a"},
                     {1402, Do::Look, kB, "b"}}},
            // A row held by the tool answers until the update that removes its panel.
            LagCase{"RemovedRowAnswersUntilTheUpdateThatRemovesIt",
                    150,
                    NoFaults,
                    {{500, Do::Hold, kA, "a", -1, 1},
                     {1000, Do::Next, kA, "a", -1, 1},
                     {1029, Do::Look, kA, "a", -1, 1},
                     {1030, Do::Look, kB, "b", -1, 0}}},
            LagCase{"RemovedRowAnswersUntilALateUpdate",
                    150,
                    [](std::vector<sim::SimItem>& items) { items[0].leave_ms = 100; },
                    {{500, Do::Hold, kA, "a", -1, 1},
                     {1000, Do::Next, kA, "a", -1, 1},
                     {1179, Do::Look, kA, "a", -1, 1},
                     {1180, Do::Look, kB, "b", -1, 0}}},
            // The page keeps the old panel in its own content for 500 ms (found first): the tree
            // shows it until the update after it goes.
            LagCase{"PageThatKeepsTheOldPanel",
                    150,
                    [](std::vector<sim::SimItem>& items) {
                      items[0].stays_ms = 500;
                      items[0].stays_findable = true;
                    },
                    {{500, Do::Hold, kA, "a", -1, 1},
                     {1000, Do::Next, kA, "a", -1, 1},
                     {1030, Do::Look, kA, "b", -1, 1},
                     {1501, Do::Look, kA, "b", -1, 1},
                     {1502, Do::Look, kB, "b", -1, 0}}},
            // A dialog made in the press's task comes with the press's update, and carries the
            // address that changed alone before it.
            LagCase{"DialogUpdateCarriesTheAddressBeforeIt",
                    150,
                    [](std::vector<sim::SimItem>& items) { items[1].address_ms = 300; },
                    {{1000, Do::Next, kA, "a", 0},
                     {1400, Do::Trash, kB, "a", 0},
                     {1429, Do::Look, kB, "a", 0},
                     {1430, Do::Look, kB, "b", 1}}},
            // A late dialog comes no sooner than 150 ms after the update before, with every change
            // the page made before it: here the move on by itself.
            LagCase{"LateDialogCarriesEveryChangeBeforeIt",
                    150,
                    [](std::vector<sim::SimItem>& items) {
                      items[0].dialog_ms = 100;
                      items[0].moves_on_ms = 1040;
                    },
                    {{1000, Do::Trash, kA, "a", 0},
                     {1030, Do::Look, kA, "a", 0},
                     {1101, Do::Look, kA, "a", 0},
                     {1179, Do::Look, kA, "a", 0},
                     {1180, Do::Look, kB, "b", 1}}},
            // The dialog's confirmation: the page moves on in the press's task.
            LagCase{"ConfirmedDeletionMovesOnWithThePressUpdate",
                    150,
                    NoFaults,
                    {{1000, Do::Trash, kA, "a", 0},
                     {1030, Do::Look, kA, "a", 1},
                     {1200, Do::Confirm, kA, "a", 1},
                     {1229, Do::Look, kA, "a", 1},
                     {1230, Do::Look, kB, "b", 0}}},
            // A button's state changes with the update that carries the item shown: until then
            // the tree shows the one of the item before (b's trash button is held disabled for
            // 300 ms; c, the last item, has nothing to go to next).
            LagCase{"ButtonsKeepTheirStateUntilTheUpdate",
                    150,
                    [](std::vector<sim::SimItem>& items) { items[1].trash_disabled_ms = 300; },
                    {{1000, Do::Next, kA, "a", -1, -1, 1, 1},
                     {1029, Do::Look, kA, "a", -1, -1, 1, 1},
                     {1030, Do::Look, kB, "b", -1, -1, 0, 1},
                     {1310, Do::Look, kB, "b", -1, -1, 1, 1},
                     {1400, Do::Next, kB, "b", -1, -1, 1, 1},
                     {1429, Do::Look, kB, "b", -1, -1, 1, 1},
                     {1430, Do::Look, kC, "c", -1, -1, 1, 0}}},
            // Edge's window minimised 500 ms after a is shown, 10 ms after a next press: no update
            // goes out, not even the press's, until the window is shown again.
            LagCase{"MinimisedWindowStopsEveryUpdate",
                    150,
                    [](std::vector<sim::SimItem>& items) { items[0].minimize_ms = 500; },
                    {{490, Do::Next, kA, "a"},
                     {520, Do::Look, kA, "a"},
                     {3000, Do::Look, kA, "a"},
                     {3000, Do::Restore, kB, "b"}}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace trel::test
