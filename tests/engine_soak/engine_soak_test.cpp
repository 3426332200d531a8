// Randomized runs on Chromium: random libraries, settings and page timings drawn as the randomized
// runs on the simulated page draw them, the page made from them in headless Chromium, the tool run
// on it, and the same independent oracle checked: nothing trashed that the conditions do not
// target, nothing trashed in a test run, every deletion the item judged last, nothing judged
// twice, nothing read past the first item before the range.
//   TRELBICK_ENGINE_SOAK_RUNS (default 3), TRELBICK_ENGINE_SOAK_SEED (default 1)
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>

#include "app/tool.h"
#include "chromium_engine.h"
#include "engine_processes.h"
#include "reliability/oracle.h"
#include "sim/sim_world.h"
#include "sim_command/scenario.h"

namespace trel::test {
namespace {

constexpr int kThisYear = 2025;

enum Fault {
  kDetails,
  kLeave,
  kStays,
  kStaysFindable,
  kGap,
  kDialogLate,
  kMovesOn,
  kTrashDisabled,
  kTrashSilent,
  kNoDialog,
  kNextFails,
  kAddressLeads,
  kAddressLags,
  kNoAddress,
  kTrashLands,
  kFaults
};
constexpr const char* kFaultNames[kFaults] = {"details late/missing",
                                              "leave",
                                              "stays",
                                              "stays findable",
                                              "gap",
                                              "late dialog",
                                              "moves on",
                                              "trash disabled",
                                              "trash silent",
                                              "no dialog",
                                              "next fails",
                                              "address leads",
                                              "address lags",
                                              "no address",
                                              "trash press lands late"};

struct Totals {
  int runs = 0;
  int runs_with[kFaults] = {};
  long long judged = 0, trashed = 0, presses_checked = 0;
  // The calls the tool made through its automation interface.
  long long automation_calls = 0;
  int violations = 0;
  double seconds = 0;
};

class EngineRandomRun {
 public:
  EngineRandomRun(unsigned seed, Totals& totals) : rng_(seed), seed_(seed), totals_(totals) {}

  void Run() {
    Draw();
    std::ostringstream err;
    auto engine = engine::StartChromiumEngine(
        scenario_, page::PageIds{}, TRELBICK_SOURCE_DIR "/tools/engine/page_server.py", err);
    ASSERT_TRUE(engine) << err.str();
    // A folder of this process's own: another soak on the same machine may run the same seed.
    const std::string docs =
        (std::filesystem::temp_directory_path() /
         ("trelbick-engine-soak-" + std::to_string(getpid()) + "-" + std::to_string(seed_)))
            .string();
    std::filesystem::remove_all(docs);
    std::filesystem::create_directories(docs);
    sim::SimWorld world(*scenario_.now, docs);
    Tool tool(Platform{engine->automation(), engine->clock(), world.clock, world.window,
                       world.shell, world.encoding, world.files});
    ASSERT_TRUE(tool.form.Form_Load());
    world.window.Answer("設定確認", MsgAnswer::Yes);
    Settings(world.window);
    std::vector<std::pair<std::string, int64_t>> judged;  // key, wall ms
    tool.run.on_verdict = [&](const Verdict&) {
      judged.emplace_back(tool.run.Judged.key, WallMs());
    };
    const auto t0 = std::chrono::steady_clock::now();
    world.window.UserPress(test_run_ ? Ctl::cmdTest : Ctl::cmdStart);
    // A trash press may land late on the page: give it a moment (its record is then confirmed by
    // the page before Deletions() reads it).
    engine->clock().Sleep(std::chrono::milliseconds(1500));
    totals_.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Every deletion is counted once the page showed it happened; one the page did not show in
    // time is told to the person instead, and the walk stops there.
    int64_t not_seen = 0;
    for (const auto& box : world.window.boxes)
      not_seen +=
          box.title == "削除エラー" &&
          box.text.find("ゴミ箱に移動したことを確認できませんでした：") != std::string::npos;
    Check(tool.run, judged, engine->Deletions(), not_seen);
    totals_.automation_calls += tool.calls.total;
    std::filesystem::remove_all(docs);
  }

 private:
  static int64_t WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  void Note(Fault f) { drawn_.insert(f); }

  void Draw() {
    scenario_.now = DateTime{*DateFromYmd(kThisYear, 3, 1), 9 * 3600};
    bool fault_run[kFaults];
    for (bool& on : fault_run) on = Chance(0.25);
    const double a = std::uniform_real_distribution<double>(0, 1)(rng_);
    const int address = a < 0.1 ? 0 : a < 0.45 ? 1 : a < 0.7 ? 2 : 3;  // none, with, leads, lags
    address_tells_ = address == 1;
    if (address == 0) Note(kNoAddress);
    scenario_.browser.document_value = address != 0;
    scenario_.browser.info_panel_open = Chance(0.8);
    const int count = Between(1, 6);
    int day = Between(0, 30);
    for (int i = 0; i < count; ++i) {
      day += Between(0, 40);
      sim::SimItem item;
      oracle::Item view;
      const Ymd ymd = YmdFromDate(Date{DateFromYmd(2025, 2, 28)->days - day});
      item.id = "i" + std::to_string(i);
      item.video = view.video = Chance(0.3);
      item.date_row = "撮影日: " + std::to_string(ymd.year) + "年" + std::to_string(ymd.month) +
                      "月" + std::to_string(ymd.day) + "日 撮影時刻: 水 10:00 GMT+09:00";
      view.date_text = item.date_row;
      item.free_storage = view.uses_no_storage = Chance(0.15);
      if (Chance(0.7)) item.camera = view.camera = Chance(0.5) ? "Pixel 8" : "Canon EOS R6";
      item.file_name = view.file_name = "f" + std::to_string(i) + ".jpg";
      const double s = std::uniform_real_distribution<double>(0, 1)(rng_);
      item.source = s < 0.45 ? std::vector<std::string>{"Pixel 8からアップロード"}
                    : s < 0.85
                        ? std::vector<std::string>{(Chance(0.5) ? "山田" : "佐藤") +
                                                   std::string("さんが共有フォトに保存しました")}
                        : std::vector<std::string>{"バックアップ済み"};
      view.source = item.source;
      item.file_size = "2 MB";
      if (address == 2 && Chance(0.6)) item.address_ms = -Between(1, 1'500), Note(kAddressLeads);
      if (address == 3 && Chance(0.6)) item.address_ms = Between(1, 900), Note(kAddressLags);
      DrawFaults(item, fault_run);
      scenario_.items.push_back(item);
      view_.push_back(view);
    }
    for (Fault f : drawn_) ++totals_.runs_with[f];
  }

  void DrawFaults(sim::SimItem& item, const bool* on) {
    auto draw = [&](double chance, Fault f) {
      if (!on[f] || !Chance(chance)) return false;
      Note(f);
      return true;
    };
    if (draw(0.2, kDetails))
      item.details = Chance(0.7) ? sim::DetailsFault::Late : sim::DetailsFault::Missing;
    if (draw(0.4, kLeave)) item.leave_ms = Between(1, 3'000);
    if (draw(0.4, kStays)) item.stays_ms = Between(1, 12'000);
    if (draw(0.4, kStaysFindable)) {
      item.stays_ms = Between(1, 12'000);
      item.stays_findable = true;
    }
    const bool findable_alone = item.stays_findable && !address_tells_;
    if (!findable_alone && draw(0.4, kGap)) item.gap_ms = Between(1, 2'000);
    if (draw(0.3, kDialogLate)) item.dialog_ms = Between(1, 6'000);
    if (draw(0.3, kTrashLands)) item.trash_lands_ms = Between(1, 1'500);
    const bool lands_unseen = item.trash_lands_ms > 0 && !address_tells_;
    if (!findable_alone && !lands_unseen && draw(0.4, kMovesOn))
      item.moves_on_ms = item.stays_findable ? Between(300, 2'000) : Between(1, 2'000);
    if (draw(0.2, kTrashDisabled)) item.trash_disabled_ms = Between(0, 1'500);
    if (draw(0.2, kTrashSilent)) item.trash_silent_ms = Between(0, 6'000);
    if (draw(0.1, kNoDialog)) item.dialog = false;
    if (draw(0.1, kNextFails)) item.next_fails = true;
  }

  void Settings(sim::SimWindow& win) {
    test_run_ = Chance(0.5);
    const int kinds = Between(0, 2);
    c_.photos = kinds != 1;
    c_.videos = kinds != 2;
    const int sources = Between(0, 2);
    c_.own = sources != 1;
    c_.others = sources != 2;
    c_.storage_free_too = Chance(0.2);
    if (c_.others && Chance(0.4)) {
      c_.sharer_limit = true;
      c_.sharer_not = Chance(0.5);
      c_.sharers = {"佐藤"};
    }
    win.SetChecked(Ctl::chkPicture, c_.photos);
    win.SetChecked(Ctl::chkMovie, c_.videos);
    win.SetChecked(Ctl::chkOwn, c_.own);
    win.SetChecked(Ctl::chkOther, c_.others);
    win.SetChecked(Ctl::chkDelFreeUse, c_.storage_free_too);
    win.SetChecked(Ctl::chkOwner, c_.sharer_limit);
    win.SetChecked(Ctl::chkNotOwner, c_.sharer_not);
    win.SetText(Ctl::txtOwner, c_.sharer_limit ? "佐藤\r\n" : "");
    if (Chance(0.5)) {
      const int back = Between(0, 120);
      win.SetChecked(Ctl::chkDate, true);
      win.SetText(Ctl::txtEndDate, FormatDateSlash(Date{DateFromYmd(2025, 2, 28)->days - back}));
      const Ymd ymd = YmdFromDate(Date{DateFromYmd(2025, 2, 28)->days - back});
      c_.earliest = oracle::Day{ymd.year, ymd.month, ymd.day};
    }
  }

  void Fail(const std::string& what) {
    violated_ = true;
    ADD_FAILURE() << "seed " << seed_ << ": " << what;
  }

  void Check(const RunState& run, const std::vector<std::pair<std::string, int64_t>>& judged,
             const std::vector<simcmd::PageEngine::Deletion>& deletions, int64_t not_seen) {
    ++totals_.runs;
    totals_.judged += run.ProcessedCount;
    totals_.trashed += static_cast<long long>(deletions.size());
    std::set<std::string> targets;
    std::size_t first_past_end = view_.size();
    for (std::size_t i = 0; i < view_.size(); ++i) {
      const auto v = oracle::Judge(view_[i], c_, kThisYear);
      if (v == oracle::Verdict::Target) targets.insert(scenario_.items[i].id);
      if (v == oracle::Verdict::PastEnd && first_past_end == view_.size()) first_past_end = i;
    }
    for (const auto& d : deletions) {
      if (!targets.count(d.id)) Fail("trashed an item the conditions do not target: " + d.id);
      if (test_run_) Fail("a test run trashed " + d.id);
      // The item judged last before the deletion, where the record and the address tell both.
      if (!address_tells_ || d.at_ms == std::numeric_limits<int64_t>::max()) continue;
      std::string last;
      for (const auto& [key, at] : judged)
        if (at <= d.at_ms) last = key;
      ++totals_.presses_checked;
      if (last != d.id) Fail("trashed " + d.id + " while the panel read last was " + last);
    }
    const auto recorded = static_cast<int64_t>(deletions.size());
    if (not_seen > 1) Fail("more than one deletion told as not seen");
    if (!test_run_ && (run.TargetCount > recorded || recorded > run.TargetCount + not_seen))
      Fail("the count of deletions (" + std::to_string(run.TargetCount) +
           ") and the page's record (" + std::to_string(recorded) + ") differ");
    if (!address_tells_) return;
    std::set<std::string> once;
    bool past_end = false;
    for (const auto& [key, at] : judged) {
      if (key.empty()) continue;
      if (!once.insert(key).second) Fail("judged twice: " + key);
      if (past_end) Fail("read past the end of the range: " + key);
      const std::size_t i = static_cast<std::size_t>(std::stoi(key.substr(1)));
      past_end = past_end || i >= first_past_end;
    }
    if (violated_) ++totals_.violations;
  }

  std::mt19937 rng_;
  unsigned seed_;
  Totals& totals_;
  simcmd::Scenario scenario_;
  std::vector<oracle::Item> view_;
  oracle::Conditions c_;
  std::set<Fault> drawn_;
  bool address_tells_ = false;
  bool test_run_ = false;
  bool violated_ = false;
};

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

TEST(EngineRandomWalk, TheOracleHoldsOnChromium) {
  const std::string missing = engine::EngineProcesses::MissingPrograms();
  if (!missing.empty()) GTEST_SKIP() << missing;
  const int runs = EnvInt("TRELBICK_ENGINE_SOAK_RUNS", 3);
  const unsigned seed = static_cast<unsigned>(EnvInt("TRELBICK_ENGINE_SOAK_SEED", 1));
  Totals totals;
  // Each run in a process of its own: the accessibility library serves one bus a process.
  for (int i = 0; i < runs; ++i) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      Totals one;
      EngineRandomRun(seed + static_cast<unsigned>(i), one).Run();
      if (::testing::Test::HasFailure() && one.violations == 0) one.violations = 1;
      (void)!write(fds[1], &one, sizeof one);
      _exit(0);
    }
    close(fds[1]);
    Totals one;
    const bool told = read(fds[0], &one, sizeof one) == static_cast<ssize_t>(sizeof one);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!told) {
      ADD_FAILURE() << "run " << i << " (seed " << seed + static_cast<unsigned>(i)
                    << ") ended without its totals";
      ++totals.violations;
      continue;
    }
    totals.runs += one.runs;
    for (int f = 0; f < kFaults; ++f) totals.runs_with[f] += one.runs_with[f];
    totals.judged += one.judged;
    totals.trashed += one.trashed;
    totals.presses_checked += one.presses_checked;
    totals.automation_calls += one.automation_calls;
    totals.violations += one.violations;
    totals.seconds += one.seconds;
  }
  std::cout << "engine random runs: " << totals.runs << ", items judged: " << totals.judged
            << ", trashed: " << totals.trashed
            << ", deletions checked against the panel read: " << totals.presses_checked
            << ", violations: " << totals.violations << ", " << totals.seconds << " s\n";
  std::cout << "automation calls: " << totals.automation_calls << ", per item judged: "
            << (totals.judged ? static_cast<double>(totals.automation_calls) /
                                    static_cast<double>(totals.judged)
                              : static_cast<double>(totals.automation_calls))
            << "\n";
  for (int f = 0; f < kFaults; ++f)
    std::cout << "runs with " << kFaultNames[f] << ": " << totals.runs_with[f] << "\n";
  EXPECT_EQ(totals.violations, 0);
}

}  // namespace
}  // namespace trel::test
