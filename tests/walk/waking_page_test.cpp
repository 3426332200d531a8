// The first Start after Edge opens: the page's accessibility wakes at the tool's first question,
// and the tool waits for the page's document in place of the empty stand-in it finds first.
#include <filesystem>

#include "walk/walk_fixture.h"

namespace trel::test {
namespace {

std::vector<sim::SimItem> Library() {
  sim::SimItem free = Photo("p2", "2024年4月2日");
  free.free_storage = true;
  return {Photo("p1", "2024年5月1日"), Shared("s1", "2024年4月3日", "山田"), free,
          Photo("p3", "2024年4月1日")};
}

// What a real run showed and did: the boxes, the trash, and the log without its read-at column.
struct Outcome {
  std::vector<std::string> boxes;
  std::vector<std::string> trashed;
  std::vector<std::string> rows;
};

Outcome RealRun(int wakes_ms) {
  const std::string docs = MakeTempDir();
  sim::SimWorld world(DateTime{*DateFromYmd(2025, 3, 1), 9 * 3600}, docs);
  sim::SimBrowser browser;
  browser.wakes_ms = wakes_ms;
  world.OpenEdge(browser, Library());
  Outcome out;
  const auto tool = sim::AssembleTool(world);
  if (!tool->form.Form_Load()) return out;
  EXPECT_TRUE(world.window.UserSetChecked(Ctl::chkOwn, true));
  EXPECT_TRUE(world.window.UserPress(Ctl::cmdStart));
  for (const auto& box : world.window.boxes) out.boxes.push_back(box.title + ": " + box.text);
  out.trashed = world.edge->trashed();
  for (const auto& entry : std::filesystem::directory_iterator(docs)) {
    if (entry.path().extension() != ".csv") continue;
    for (const std::string& row : LogLinesWithoutReadAt(entry.path().string()))
      out.rows.push_back(row);
  }
  return out;
}

TEST(WakingPage, RunIsTheSameAsOnAnAwakePage) {
  const Outcome awake = RealRun(0);
  ASSERT_EQ(awake.trashed, (std::vector<std::string>{"p1", "s1", "p3"}));
  ASSERT_EQ(awake.rows.size(), 5u);
  ASSERT_FALSE(awake.boxes.empty());
  EXPECT_EQ(awake.boxes.back(), "終了: 処理が終了しました。");
  const Outcome waking = RealRun(800);
  EXPECT_EQ(waking.boxes, awake.boxes);
  EXPECT_EQ(waking.trashed, awake.trashed);
  EXPECT_EQ(waking.rows, awake.rows);
}

struct WakeCase {
  const char* what;
  int wakes_ms;
  std::optional<std::string> page_title;
  std::string box;  // the title of the box that ends the checks, or empty when they pass
  bool waits;       // the checks wait for the page's document
};

class WakingPageChecks : public WalkFixture, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(WakingPageChecks, TheDocumentKeptIsThePagesOwn) {
  const WakeCase& c = GetParam();
  sim::SimBrowser browser;
  browser.wakes_ms = c.wakes_ms;
  browser.page_title = c.page_title;
  Open({Photo("p1", "2024年5月1日")}, browser);
  const int64_t start_us = world.clock.NowUs();
  ASSERT_TRUE(Passes(CheckActivePhotosPage(walk())));
  const bool passed = Passes(PrepareViewer(walk()));
  const int64_t took_ms = (world.clock.NowUs() - start_us) / 1000;
  EXPECT_EQ(passed, c.box.empty());
  EXPECT_EQ(Titles(), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
  if (c.box == "処理エラー") {
    EXPECT_EQ(Box("処理エラー")->text, "EdgeのDocument要素の取得に失敗しました。");
  }
  if (passed) {
    // The element kept is the page's document, found again, not the stand-in.
    ASSERT_NE(run().elm.elmDocument, nullptr);
    EXPECT_EQ(run().elm.elmDocument->GetRuntimeId().value,
              world.tree.Wrap(edge().document)->GetRuntimeId().value);
    // Looked for again every 100 ms: found within a look of its coming.
    EXPECT_GE(took_ms, c.wakes_ms);
    EXPECT_LT(took_ms, c.wakes_ms + 250);
  }
  if (c.waits) {
    EXPECT_GE(took_ms, c.box.empty() ? c.wakes_ms : 10'000);
  } else {
    EXPECT_LT(took_ms, 1'000);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WakingPageChecks,
    ::testing::Values(WakeCase{"awake", 0, std::nullopt, "", false},
                      WakeCase{"wakes", 800, std::nullopt, "", true},
                      WakeCase{"wakes_late", 9'800, std::nullopt, "", true},
                      WakeCase{"never_in_time", 10'500, std::nullopt, "処理エラー", true},
                      WakeCase{"never", 86'400'000, std::nullopt, "処理エラー", true},
                      // A page's own document without a name is no stand-in: it has children.
                      WakeCase{"awake_unnamed", 0, std::string(), "選択エラー", false}),
    [](const auto& param_info) { return std::string(param_info.param.what); });

}  // namespace
}  // namespace trel::test
