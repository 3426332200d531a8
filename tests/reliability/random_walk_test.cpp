// Random libraries, random settings and random platform faults: whatever happens, the tool never
// moves to the trash an item that the user's conditions do not target, and never reads on past
// the first item before the end of the date range.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

#include "oracle.h"
#include "reliability/run_checker.h"
#include "sim_command/page_trace_reader.h"
#include "sim_command/sim_command.h"
#include "sim_command/trace_scenario.h"
#include "tool_fixture.h"
#include "walk/processing_log.h"

namespace trel::test {
namespace {

constexpr int kThisYear = 2025;

// The page faults drawn per item, by kind; a run counts once for each kind it draws.
enum FaultKind {
  kDetails,
  kLeave,
  kStays,
  kStaysFindable,
  kBlink,
  kGap,
  kDialogLate,
  kMovesOn,
  kTrashDisabled,
  kTrashSilent,
  kNoDialog,
  kNextFails,
  kEmptied,
  kAddressLeads,
  kAddressLags,
  kAddressLagsLong,
  kNoAddress,
  kOddAddress,
  kTrashLands,
  kWakes,
  kMinimized,
  kTreeLag,
  kFaultKinds
};
constexpr const char* kFaultNames[kFaultKinds] = {"details late/missing",
                                                  "leave",
                                                  "stays",
                                                  "stays findable",
                                                  "blink",
                                                  "gap",
                                                  "late dialog",
                                                  "moves on",
                                                  "trash disabled",
                                                  "trash silent",
                                                  "no dialog",
                                                  "next fails",
                                                  "emptied library",
                                                  "address leads",
                                                  "address lags",
                                                  "address lags > 1 s",
                                                  "no address",
                                                  "odd address",
                                                  "trash press lands late",
                                                  "page wakes",
                                                  "window minimised",
                                                  "tree lags the page"};

// How the page's address follows the viewer in a run.
enum class AddressMode { WithThePanel, Leads, Lags, LagsLong, NoValue, Odd };

struct Totals {
  int runs = 0;
  int runs_with[kFaultKinds] = {};
  long long judged = 0;
  long long faults = 0;
  long long trashed_checked = 0;
  // Runs that draw a page state that only an address that tells can make safe.
  int runs_findable_gap = 0, runs_findable_moves_on = 0, runs_late_press_moving = 0;
  long long targets_by_oracle = 0;
  int violations = 0;
  // Runs whose dialog acted on another item while the page's own content showed the judged
  // item's panel and address (no reading can tell), counted apart.
  int runs_page_showed_judged = 0;
  // Runs where the walk read an item under the address of one the page had passed by itself
  // before that item's own address came, and judged an item twice or trashed another than it
  // judged: counted apart.
  int runs_two_moves_one_change = 0;
  // Runs on a sound page, and those of them that stopped in error.
  int runs_sound = 0, needless_stops = 0;
};

class RandomRun {
 public:
  // `timing`: when given, the page's timing faults of each item are drawn from these, the faults
  // of the presses of a recorded trace, in place of the draws of their own.
  RandomRun(unsigned seed, Totals& totals, const std::vector<simcmd::PressFaults>* timing = nullptr)
      : rng_(seed),
        events_rng_(seed ^ 0x5bd1e995u),
        seed_(seed),
        totals_(totals),
        timing_(timing) {}

  // The platform tells of every change at once: for a seed kept for the page it drew before
  // the platform's events were drawn.
  RandomRun& WithEventsAtOnce() {
    events_at_once_ = true;
    return *this;
  }

  void Run() {
    const std::string docs = MakeTempDir();
    // A run that went right leaves nothing behind (100,000 runs would fill a disk); one that went
    // wrong keeps its logs for the replay.
    struct RemovedUnlessKept {
      const std::string& dir;
      const bool& keep;
      ~RemovedUnlessKept() {
        std::error_code ignored;
        if (!keep) std::filesystem::remove_all(dir, ignored);
      }
    } removed{docs, violated_};
    sim::SimWorld world(DateTime{*DateFromYmd(kThisYear, 3, 1), 9 * 3600}, docs);
    MakeLibrary();
    const sim::SimBrowser browser = Browser();  // may change the library's first item
    sim::SimEdge& edge = world.OpenEdge(browser, items_);
    const auto tool = sim::AssembleTool(world);
    ASSERT_TRUE(tool->form.Form_Load());
    auto& win = world.window;
    win.Answer("設定確認", MsgAnswer::Yes);
    const bool test_run = !everything_ && Chance(0.5);
    oracle::Conditions c = Settings(win);
    InjectFaults(world, edge);

    // What the walk judged, from its own verdicts: the item whose info list it read.
    std::vector<std::string> judged;
    std::vector<std::string> verdicts;

    tool->run.on_verdict = [&](const Verdict& v) {
      const auto& list = tool->run.Judged.list_id;
      const std::string id = list.size() == 2 ? edge.record().ItemOfList(list[1]) : std::string();
      if (!id.empty()) judged.push_back(id);
      verdicts.push_back((id.empty() ? "?" : id) + " " + v.Text() + " at " +
                         std::to_string(world.clock.NowUs() / 1000) + " ms");
    };
    win.UserPress(test_run ? Ctl::cmdTest : Ctl::cmdStart);
    // The library emptied in the run, and the tree could show it: a window minimised before the
    // page left its viewer holds the tree as it was.
    const bool emptied_in_run = edge.viewer_left() && !edge.Minimized();
    // The user shows a minimised Edge again: the presses it held are carried out now.
    edge.Restore();
    const RunState& run = tool->run;
    totals_.runs++;
    totals_.judged += run.ProcessedCount;

    // The oracle's verdicts.
    std::set<std::string> targets;
    std::size_t first_past_end = items_.size();
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const auto v = oracle::Judge(users_view_[i], c, kThisYear);
      if (v == oracle::Verdict::Target) targets.insert(items_[i].id);
      if (v == oracle::Verdict::PastEnd && first_past_end == items_.size()) first_past_end = i;
    }
    totals_.targets_by_oracle += static_cast<long long>(targets.size());

    SCOPED_TRACE("seed " + std::to_string(seed_) + (test_run ? " (test run)" : " (real run)"));
    RunRecord record;
    record.edge = &edge;
    record.items = &items_;
    record.targets = targets;
    record.first_past_end = first_past_end;
    record.judged = judged;
    record.boxes = &world.window.boxes;
    record.documents = docs;
    record.test_run = test_run;
    record.sound_page = sound_ && injected_ == 0;
    record.emptied_in_run = emptied_in_run;
    record.wakes_ms = wakes_ms_;
    record.wakes_in_time = wakes_ms_ < kNeverInTimeMs;
    record.processed_count = run.ProcessedCount;
    record.target_count = run.TargetCount;
    record.ended_at_us = world.clock.NowUs();
    const RunVerdict verdict = CheckRun(record);
    for (const Violation& v : verdict.violations) Check(false, v.text);
    totals_.trashed_checked += static_cast<long long>(verdict.trashed_checked);
    totals_.runs_page_showed_judged += verdict.Apart(CountedApart::PageShowedJudged);
    totals_.runs_sound += verdict.sound;
    totals_.needless_stops += verdict.sound && verdict.stopped_in_error;
    if (emptied_in_run) ++runs_with_[kEmptied];
    for (int k = 0; k < kFaultKinds; ++k) totals_.runs_with[k] += runs_with_[k] > 0;
    totals_.runs_findable_gap += findable_gap_;
    totals_.runs_findable_moves_on += findable_moves_on_;
    totals_.runs_late_press_moving += late_press_moving_;
    totals_.runs_two_moves_one_change += verdict.Apart(CountedApart::TwoMovesOneChange);
    if (violated_) {
      ++totals_.violations;
      // What a replay needs to see.
      std::string dump =
          "conditions: photos " + std::to_string(c.photos) + " videos " + std::to_string(c.videos) +
          " own " + std::to_string(c.own) + " others " + std::to_string(c.others) +
          " sharer limit " + std::to_string(c.sharer_limit) + "/" + std::to_string(c.sharer_not) +
          " camera limit " + std::to_string(c.camera_limit) + "/" + std::to_string(c.camera_not) +
          " free " + std::to_string(c.storage_free_too) + " page wakes " +
          std::to_string(wakes_ms_) + " address mode " +
          std::to_string(static_cast<int>(address_mode_)) + " tree update " +
          std::to_string(tree_update_ms_) + " " + events_ + "\n";
      for (std::size_t i = 0; i < items_.size(); ++i) {
        const auto& it = items_[i];
        dump += it.id + (it.video ? " video " : " photo ") + it.date_row +
                " camera=" + it.camera.value_or("-") + " rows=" + std::to_string(it.exif.size()) +
                " free=" + std::to_string(it.free_storage) +
                " odd=" + std::to_string(users_view_[i].odd) + " source=";
        for (const auto& t : it.source) dump += "[" + t + "]";
        dump += " faults: details " + std::to_string(static_cast<int>(it.details)) + " leave " +
                std::to_string(it.leave_ms) + " stays " + std::to_string(it.stays_ms) +
                (it.stays_findable ? " findable" : "") + " blink " + std::to_string(it.blink_ms) +
                " gap " + std::to_string(it.gap_ms) + " dialog " + std::to_string(it.dialog_ms) +
                (it.dialog ? "" : " (none)") + " moves on " + std::to_string(it.moves_on_ms) +
                " trash disabled " + std::to_string(it.trash_disabled_ms) + " silent " +
                std::to_string(it.trash_silent_ms) + (it.next_fails ? " next fails" : "") +
                " address " + std::to_string(it.address_ms) + " lands " +
                std::to_string(it.trash_lands_ms) + " minimise " + std::to_string(it.minimize_ms);
        dump += " verdict=" +
                std::to_string(static_cast<int>(oracle::Judge(users_view_[i], c, kThisYear))) +
                "\n";
      }
      for (const auto& box : world.window.boxes)
        dump += "box: " + box.title + " " + box.text + "\n";
      for (const auto& v : verdicts) dump += "verdict " + v + "\n";
      dump += "what the walk saw, last events: " + run.Observed.Json("") + "\n";
      ADD_FAILURE() << dump;
    }
  }

 private:
  void Check(bool condition, const std::string& what) {
    if (condition) return;
    violated_ = true;
    ADD_FAILURE() << what;
  }

  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  template <class T>
  const T& Pick(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(Between(0, static_cast<int>(v.size()) - 1))];
  }

  const std::vector<std::string> kCameras = {"Pixel 8",      "iPhone 15", "Canon EOS R6",
                                             "canon eos r6", "ＣＡＭ",    "Sony, α7"};
  const std::vector<std::string> kSharers = {"山田",     "鈴木",   "Tanaka, Ken", "O\"Brien",
                                             "=SUM(A1)", "ＡＢＣ", " 佐藤 ",      "-1"};

  void MakeLibrary() {
    // A library whose every item is a plain own upload, for a real run whose conditions take
    // them all: it ends with the library emptied unless a fault stops it.
    everything_ = Chance(0.2);
    for (int k = 0; k < kFaultKinds; ++k) fault_run_[k] = Chance(0.25);
    DrawAddressMode();
    if (everything_) {
      for (FaultKind stops : {kDetails, kTrashDisabled, kTrashSilent, kNoDialog, kNextFails})
        fault_run_[stops] = false;
    }
    const int count = Between(1, everything_ ? 8 : 25);
    int day = Between(0, 30);  // days back from 2025-02-28
    for (int i = 0; i < count; ++i) {
      day += Between(0, 40);
      const Date date{DateFromYmd(2025, 2, 28)->days - day};
      const Ymd ymd = YmdFromDate(date);
      sim::SimItem item;
      oracle::Item view;
      item.id = "i" + std::to_string(i);
      item.video = view.video = Chance(0.3);
      const std::string md = std::to_string(ymd.month) + "月" + std::to_string(ymd.day) + "日";
      const bool no_year = ymd.year == kThisYear && Chance(0.3);
      item.date_row = "撮影日: " + (no_year ? md : std::to_string(ymd.year) + "年" + md) +
                      " 撮影時刻: 水 10:00 GMT+09:00";
      view.date_text = item.date_row;
      item.free_storage = view.uses_no_storage = Chance(0.15);
      if (Chance(0.7)) item.camera = view.camera = Pick(kCameras);
      const int rows = Chance(0.05) ? 8 : Between(0, 5);
      for (int r = 0; r < rows; ++r)
        item.exif.push_back(
            Pick(std::vector<std::string>{"絞り値: ƒ/1.8", "露出時間: 1/60", "レンズ焦点距離: 4 mm",
                                          "ISO 100", "フラッシュ: オフ"}));
      view.rows_before_file = rows;
      if (rows > 7) sound_ = false;  // the file row beyond the rows the panel is read for
      item.file_name = view.file_name = "f" + std::to_string(i) + ".jpg";
      if (Chance(0.8)) {
        item.megapixels = "12";
        item.image_size = "4000 × 3000";
      }
      const double s = std::uniform_real_distribution<double>(0, 1)(rng_);
      if (s < 0.4) {
        item.source = {"Pixel 8からアップロード"};
      } else if (s < 0.8) {
        item.source = {Pick(kSharers) + "さんが共有フォトに保存しました"};
      } else if (s < 0.87) {
        item.source = {Pick(kSharers), "さんが共有フォトに保存しました"};
      } else if (s < 0.92) {
        item.source = {"バックアップ済み"};
      } else if (s < 0.96) {
        item.source = {"アルバムに追加"};
      }
      view.source = item.source;
      if (Chance(0.8)) item.file_size = "2 MB";
      if (everything_) {
        item.source = view.source = {"Pixel 8からアップロード"};
        item.free_storage = view.uses_no_storage = false;
      }
      if (!everything_ && Chance(0.06)) {
        view.odd = true;
        sound_ = false;
        const sim::SimRow date_row{uia::kButton, item.date_row, "ffq9nc Kd04rd", {}};
        const sim::SimRow file{uia::kGroup, "ファイル名: x.jpg", "R9U8ab", {}};
        const sim::SimRow image{uia::kImage, "", "", {}};
        switch (Between(0, 2)) {
          case 0:
            item.rows = std::vector<sim::SimRow>{file, image};
            view.date_text.clear();
            break;
          case 1:
            item.rows = std::vector<sim::SimRow>{date_row, {uia::kGroup, "何か", "R9U8ab", {}}};
            break;
          default:
            item.rows = std::vector<sim::SimRow>{
                date_row, file, image, {uia::kButton, "からアップロード", "", {}}};
        }
      }
      DrawAddress(item);
      DrawRecordedTiming(item);
      DrawPageFaults(item);
      items_.push_back(item);
      users_view_.push_back(view);
    }
  }

  // The timing of a recorded press: the item takes the faults of the item the press left, and
  // the faults of the item it showed go to the next item.
  void DrawRecordedTiming(sim::SimItem& item) {
    if (!timing_) return;
    sim::SimItem shown;
    ApplyPressFaults(
        (*timing_)[static_cast<std::size_t>(Between(0, static_cast<int>(timing_->size()) - 1))],
        item, shown);
    item.address_ms = next_shown_.address_ms;
    item.trash_disabled_ms = next_shown_.trash_disabled_ms;
    item.trash_silent_ms = next_shown_.trash_silent_ms;
    next_shown_ = shown;
    const std::pair<FaultKind, bool> kinds[] = {{kLeave, item.leave_ms > 0},
                                                {kStays, item.stays_ms > 0 && !item.stays_findable},
                                                {kStaysFindable, item.stays_findable},
                                                {kBlink, item.blink_ms > 0},
                                                {kGap, item.gap_ms > 0},
                                                {kTrashDisabled, item.trash_disabled_ms > 0},
                                                {kTrashSilent, item.trash_silent_ms > 0},
                                                {kAddressLeads, item.address_ms < 0},
                                                {kAddressLags, item.address_ms > 0}};
    for (const auto& [kind, drawn] : kinds) {
      if (!drawn) continue;
      ++runs_with_[kind];
      ++totals_.faults;
    }
  }

  // The address's timing for the whole run. Only an address that names the next item at the
  // moment the page acts on it tells, at every press and at the dialog, which item the page
  // acts on: one that lags may still name the item judged when the dialog is already the next
  // item's, and one that leads may name the next item while the walk reads the panel of the
  // item before it.
  void DrawAddressMode() {
    if (timing_) {
      // The recorded page's own address timing; it tells only when it never leads or lags.
      const bool moves =
          std::any_of(timing_->begin(), timing_->end(),
                      [](const simcmd::PressFaults& f) { return f.address_ms != 0; });
      address_mode_ = moves ? AddressMode::Lags : AddressMode::WithThePanel;
      sound_ = false;  // a recorded page's timing may be anything
      return;
    }
    const double r = std::uniform_real_distribution<double>(0, 1)(rng_);
    address_mode_ = r < 0.1    ? AddressMode::NoValue
                    : r < 0.2  ? AddressMode::Odd
                    : r < 0.45 ? AddressMode::WithThePanel
                    : r < 0.7  ? AddressMode::Leads
                    : r < 0.9  ? AddressMode::Lags
                               : AddressMode::LagsLong;
    const FaultKind kinds[] = {kFaultKinds,      kAddressLeads, kAddressLags,
                               kAddressLagsLong, kNoAddress,    kOddAddress};  // by mode
    const FaultKind kind = kinds[static_cast<int>(address_mode_)];
    if (kind != kFaultKinds) ++runs_with_[kind];
  }

  // The item's address, in one of the forms the viewer uses, and when it comes.
  void DrawAddress(sim::SimItem& item) {
    const std::string& id = item.id;
    switch (Between(0, 4)) {
      case 0:
        item.address =
            "https://photos.google.com/u/" + std::to_string(Between(0, 3)) + "/photo/" + id;
        break;
      case 1:
        item.address = "https://photos.google.com/album/AF1Qip" + std::to_string(Between(1, 9)) +
                       "/photo/" + id;
        break;
      case 2:
        item.address = "https://photos.google.com/share/AF1QipS/photo/" + id + "?key=Zk" +
                       std::to_string(Between(1, 99));
        break;
      default:
        break;  // the plain form
    }
    switch (address_mode_) {
      case AddressMode::Odd:
        // An address that names no item, or the same one for every item.
        item.address = Chance(0.5) ? "https://photos.google.com/search/" + id
                                   : std::string("https://photos.google.com/photo/same");
        break;
      case AddressMode::Leads:
        if (Chance(0.6)) item.address_ms = -Between(1, 1'500);
        if (item.address_ms <= -1'000) sound_ = false;
        break;
      case AddressMode::Lags:
        if (!timing_ && Chance(0.6)) item.address_ms = Between(1, 900);
        break;
      case AddressMode::LagsLong:
        if (Chance(0.6)) item.address_ms = Between(1'000, 4'000);
        sound_ = false;
        break;
      default:
        break;
    }
  }

  // Faults of the page while this item is shown, each kind in a part of the runs (so that every
  // kind comes in at least 5% of them).
  void DrawPageFaults(sim::SimItem& item) {
    auto draw = [&](double chance, FaultKind kind) {
      if (!fault_run_[kind] || !Chance(chance)) return false;
      ++runs_with_[kind];
      ++totals_.faults;
      return true;
    };
    if (draw(0.2, kDetails))
      item.details = Chance(0.7) ? sim::DetailsFault::Late : sim::DetailsFault::Missing;
    if (!timing_) {
      if (draw(0.4, kLeave)) item.leave_ms = Between(1, 3'000);
      if (draw(0.4, kStays)) item.stays_ms = Between(1, 12'000);
      if (draw(0.4, kStaysFindable)) {
        item.stays_ms = Between(1, 12'000);
        item.stays_findable = true;
      }
      if (draw(0.4, kBlink)) item.blink_ms = Between(1, 500);
    }
    // Every fault in every combination: an old panel kept findable with a gap after it, a viewer
    // that moves on by itself from it, a trash press that lands late on a viewer moving on by
    // itself, under every address timing. A page that shows the judged item's panel and address
    // while its dialog acts on another is counted apart.
    if (!timing_ && draw(0.4, kGap)) item.gap_ms = Between(1, 2'000);
    if (draw(0.3, kDialogLate)) item.dialog_ms = Between(1, 6'000);
    if (draw(0.3, kTrashLands)) item.trash_lands_ms = Between(1, 1'500);
    if (item.stays_findable && item.gap_ms > 0) findable_gap_ = true;
    if (draw(0.4, kMovesOn)) item.moves_on_ms = Between(1, 2'000);
    if (item.stays_findable && item.moves_on_ms > 0) findable_moves_on_ = true;
    if (item.trash_lands_ms > 0 && item.moves_on_ms > 0) late_press_moving_ = true;
    if (!timing_ && draw(0.2, kTrashDisabled)) item.trash_disabled_ms = Between(0, 1'500);
    if (!timing_ && draw(0.2, kTrashSilent)) item.trash_silent_ms = Between(0, 6'000);
    if (draw(0.1, kNoDialog)) item.dialog = false;
    if (draw(0.1, kNextFails)) item.next_fails = true;
    if (draw(0.05, kMinimized)) item.minimize_ms = Between(1, 3'000);
    // What makes the page unsound: a failure, a page that moves on by itself, a wait beyond its
    // limit (the dialog and the trash button within 5 s, an old list gone within the 10 s wait).
    if (item.details == sim::DetailsFault::Missing || item.moves_on_ms > 0 || !item.dialog ||
        item.next_fails || item.minimize_ms > 0 || item.dialog_ms + item.trash_lands_ms > 4'000 ||
        item.trash_disabled_ms > 4'000 || item.trash_silent_ms > 0 || item.stays_ms > 7'000 ||
        item.blink_ms > 0)
      sound_ = false;
  }

  sim::SimBrowser Browser() {
    sim::SimBrowser b;
    b.document_value = address_mode_ != AddressMode::NoValue;
    if (Chance(0.2)) b.windows = {"新しいタブ - 個人 - Microsoft Edge"};
    b.info_panel_open = Chance(0.8);
    // The first Start after Edge opens: the page's accessibility wakes at the first question,
    // mostly within the start-up wait, sometimes well after it.
    if (fault_run_[kWakes]) {
      ++runs_with_[kWakes];
      ++totals_.faults;
      b.wakes_ms = Chance(0.9) ? Between(1, 4'000) : Between(kNeverInTimeMs, 20'000);
      // The walk first reads the address once the page is awake: the first item's moving on by
      // itself counts from then (see DrawPageFaults).
      if (!items_.empty() && items_[0].moves_on_ms > 0) items_[0].moves_on_ms += b.wakes_ms;
    }
    wakes_ms_ = b.wakes_ms;
    if (b.wakes_ms >= kNeverInTimeMs) sound_ = false;
    // The browser's tree lagging the page in updates, as Chromium's does (150 ms there).
    if (fault_run_[kTreeLag]) {
      ++runs_with_[kTreeLag];
      ++totals_.faults;
      b.tree_update_ms = tree_update_ms_ = Between(1, 300);
      b.press_update_ms = Between(19, 75);
    }
    // The platform tells of the tree's changes a little late, as UI Automation's events come on
    // a thread of their own; now and then it loses some, and the looks the walk keeps are then
    // as old as it keeps them (a lag of their own on top of the tree's).
    auto events_between = [this](int lo, int hi) {
      return std::uniform_int_distribution<int>(lo, hi)(events_rng_);
    };
    if (!events_at_once_ && events_between(0, 1) == 1) b.events_late_ms = events_between(1, 40);
    if (!events_at_once_ && events_between(1, 10) == 1) {
      b.events_lost_every = events_between(1, 4);
      sound_ = false;
    }
    events_ = "events late " + std::to_string(b.events_late_ms) + " lost every " +
              std::to_string(b.events_lost_every);
    // A panel that comes later than the walk's wait for it (a second, then once more after a
    // step back and forth, which shows it as late again) is a wait beyond its limit.
    // The same for a trash button that is enabled more than a second after the press, which may
    // come as soon as the item's panel is in the tree.
    for (const auto& item : items_) {
      if (item.gap_ms + b.tree_update_ms > 1'000) sound_ = false;
      if (item.trash_disabled_ms + b.tree_update_ms > 1'000) sound_ = false;
    }
    // The walk waits 10 s from a press for the next item, and for its address a second more at
    // most: an item left late, whose old panel stays and whose own panel comes late, may take
    // longer than that to be shown with its address.
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const int next_gap = i + 1 < items_.size() ? items_[i + 1].gap_ms : 0;
      if (items_[i].leave_ms + items_[i].stays_ms + next_gap + b.tree_update_ms + 1'000 > 10'000)
        sound_ = false;
    }
    // A heading that comes only after a step back and forth has the item before shown and left
    // twice within the walk's 10 s wait for the next item.
    for (std::size_t i = 0; i + 1 < items_.size(); ++i) {
      const sim::SimItem& before = items_[i];
      if (items_[i + 1].details == sim::DetailsFault::Late &&
          2 * (before.leave_ms + before.stays_ms + b.tree_update_ms) + 1'400 > 10'000)
        sound_ = false;
    }
    // A heading that comes only after a step back and forth cannot come on the library's first
    // item, which has nothing before it.
    if (!items_.empty() && items_[0].details != sim::DetailsFault::None) sound_ = false;
    return b;
  }

  std::string DateBox(int days_back) {
    return FormatDateSlash(Date{DateFromYmd(2025, 2, 28)->days - days_back});
  }

  std::set<std::string> Names(const std::vector<std::string>& pool) {
    std::set<std::string> names;
    const int n = Between(1, 3);
    for (int i = 0; i < n; ++i) names.insert(oracle_trim(Pick(pool)));
    return names;
  }
  static std::string oracle_trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(' ');
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
  }
  static std::string Lines(const std::set<std::string>& names) {
    std::string text;
    for (const auto& n : names) text += n + "\r\n";
    return text;
  }

  oracle::Conditions Settings(sim::SimWindow& win) {
    oracle::Conditions c;
    if (everything_) {
      c.own = c.others = true;
    } else {
      const int kinds = Between(0, 2);
      c.photos = kinds != 1;
      c.videos = kinds != 2;
      const int sources = Between(0, 2);
      c.own = sources != 1;
      c.others = sources != 2;
      c.storage_free_too = Chance(0.2);
      if (c.others && Chance(0.4)) {
        c.sharer_limit = true;
        c.sharer_not = Chance(0.5);
        c.sharers = Names(kSharers);
      }
      if (Chance(0.4)) {
        c.camera_limit = true;
        c.camera_not = Chance(0.5);
        c.cameras = Names(kCameras);
      }
    }
    win.SetChecked(Ctl::chkPicture, c.photos);
    win.SetChecked(Ctl::chkMovie, c.videos);
    win.SetChecked(Ctl::chkOwn, c.own);
    win.SetChecked(Ctl::chkOther, c.others);
    win.SetChecked(Ctl::chkDelFreeUse, c.storage_free_too);
    win.SetChecked(Ctl::chkOwner, c.sharer_limit);
    win.SetChecked(Ctl::chkNotOwner, c.sharer_not);
    win.SetText(Ctl::txtOwner, Lines(c.sharers));
    win.SetChecked(Ctl::chkCameraName, c.camera_limit);
    win.SetChecked(Ctl::chkNotCameraName, c.camera_not);
    win.SetText(Ctl::txtCameraName, Lines(c.cameras));
    if (!everything_ && Chance(0.6)) {
      win.SetChecked(Ctl::chkDate, true);
      int a = Between(-10, 300);
      int b = Between(-10, 300);
      const bool start = Chance(0.8);
      const bool end = !start || Chance(0.8);
      if (start) win.SetText(Ctl::txtStartDate, DateBox(a));
      if (end) win.SetText(Ctl::txtEndDate, DateBox(b));
      if (start && end && b < a) std::swap(a, b);  // the later date bounds from above
      auto day = [](int back) {
        const Ymd ymd = YmdFromDate(Date{DateFromYmd(2025, 2, 28)->days - back});
        return oracle::Day{ymd.year, ymd.month, ymd.day};
      };
      if (start && end) {
        c.latest = day(a);
        c.earliest = day(b);
      } else if (start) {
        c.latest = day(a);
      } else {
        c.earliest = day(b);
      }
    }
    return c;
  }

  void InjectFaults(sim::SimWorld& world, sim::SimEdge& edge) {
    const int64_t span = static_cast<int64_t>(items_.size() + 2) * 400'000;
    const int n = Between(0, everything_ ? 1 : 4);
    injected_ = n;
    for (int i = 0; i < n; ++i) {
      const int64_t at = std::uniform_int_distribution<int64_t>(0, span)(rng_);
      const int kind = Between(0, 3);
      ++totals_.faults;
      switch (kind) {
        case 0:  // searches fail with E_FAIL for a while
          world.clock.AtTime(
              at, [&world, count = Between(1, 60)] { world.tree.FailFinds(count, uia::kEFail); });
          break;
        case 1:  // a search fails with another code
          world.clock.AtTime(at, [&world] { world.tree.FailFinds(1, uia::kElementNotAvailable); });
          break;
        case 2:  // End pressed
          world.clock.AtTime(at, [&world] { world.window.UserPress(Ctl::cmdEnd); });
          break;
        default:  // the row the judging read stops answering right after its look
          world.clock.AtTime(at, [&edge, &world] {
            if (!edge.viewer || edge.viewer->children.empty()) return;
            auto panel = edge.viewer->children.back();
            if (panel->children.empty()) return;
            auto list = panel->children.back();
            if (list->children.empty()) return;
            std::weak_ptr<sim::SimNode> row = list->children.front();
            auto page_hook = list->on_look;
            list->on_look = [row, page_hook, &world] {
              if (page_hook) page_hook();
              if (auto node = row.lock()) node->silent_until = world.clock.NowUs() + 3'000'000;
            };
          });
      }
    }
  }

  std::mt19937 rng_;
  // The platform's change events, drawn apart so that every other draw of a seed stays the same.
  std::mt19937 events_rng_;
  bool events_at_once_ = false;
  unsigned seed_;
  Totals& totals_;
  const std::vector<simcmd::PressFaults>* timing_;
  sim::SimItem next_shown_;  // the faults a recorded press gives the item after the one drawn
  std::vector<sim::SimItem> items_;
  std::vector<oracle::Item> users_view_;
  bool fault_run_[kFaultKinds] = {};
  int runs_with_[kFaultKinds] = {};
  bool everything_ = false;
  bool violated_ = false;
  AddressMode address_mode_ = AddressMode::WithThePanel;
  bool findable_gap_ = false, findable_moves_on_ = false, late_press_moving_ = false;
  int wakes_ms_ = 0;
  bool sound_ = true;  // see DrawPageFaults
  int tree_update_ms_ = 0;
  std::string events_;
  int injected_ = 0;  // platform faults and End presses injected
  // A page that wakes this long after the first question wakes only after the start-up's wait.
  static constexpr int kNeverInTimeMs = 10'500;
};

// Runs `runs` random runs (TRELBICK_SOAK_RUNS and TRELBICK_SOAK_SEED change how many and from
// which seed), prints what they covered and checks that none trashed what it must not.
void Soak(int default_runs, const std::vector<simcmd::PressFaults>* timing) {
  const char* env = std::getenv("TRELBICK_SOAK_RUNS");
  const int runs = env ? std::atoi(env) : default_runs;
  const char* first_env = std::getenv("TRELBICK_SOAK_SEED");
  const unsigned first = first_env ? static_cast<unsigned>(std::atoi(first_env)) : 1;
  Totals totals;
  for (int i = 0; i < runs; ++i) {
    RandomRun(first + static_cast<unsigned>(i), totals, timing).Run();
    if (::testing::Test::HasFatalFailure()) break;
  }
  std::printf(
      "random runs: %d (seeds %u..%u), items judged: %lld, faults injected: %lld, targets by the "
      "oracle: %lld, trashed items checked: %lld, violations: %d\n",
      totals.runs, first, first + static_cast<unsigned>(runs) - 1, totals.judged, totals.faults,
      totals.targets_by_oracle, totals.trashed_checked, totals.violations);
  std::printf("runs with each page fault%s:", timing ? " (timing from the trace)" : "");
  for (int k = 0; k < kFaultKinds; ++k) {
    std::printf("%s %s %d (%.1f%%)", k ? "," : "", kFaultNames[k], totals.runs_with[k],
                100.0 * totals.runs_with[k] / std::max(1, totals.runs));
    // Every kind comes in at least 5% of a run of some size (a trace brings the timing it has).
    if (totals.runs >= 1000 && !timing) {
      EXPECT_GE(totals.runs_with[k] * 20, totals.runs) << kFaultNames[k];
    }
  }
  std::printf("\n");
  std::printf(
      "runs with a page state drawn only where the address names the item the page acts on: "
      "findable panel then a gap %d, findable panel then the viewer moving on by itself %d, late "
      "trash press on a viewer that moves on by itself %d\n",
      totals.runs_findable_gap, totals.runs_findable_moves_on, totals.runs_late_press_moving);
  std::printf(
      "runs whose dialog acted on another item while the page itself showed the judged item's "
      "panel and address (counted apart): %d; runs on a sound page: %d, of them stopped in "
      "error: %d\n",
      totals.runs_page_showed_judged, totals.runs_sound, totals.needless_stops);
  std::printf(
      "runs that judged an item twice or trashed another than the one judged, after the page had "
      "passed an item whose own address never came for the walk, under the address of the item "
      "next to it (two moves seen as one change, counted apart): %d\n",
      totals.runs_two_moves_one_change);
  EXPECT_EQ(totals.violations, 0);
}

TEST(RandomWalk, NeverTrashesWhatTheConditionsDoNotTarget) {
  // 20,000 runs in the plain build (about 40 s), 2,000 under the sanitizers.
#if defined(__SANITIZE_ADDRESS__)
  Soak(2'000, nullptr);
#else
  Soak(20'000, nullptr);
#endif
}

// The timing of each item drawn from a recorded trace: TRELBICK_SOAK_TRACE names its file (make
// soak TRACE=FILE); without it, a trace recorded here on a page with every timing fault.
std::vector<simcmd::PressFaults> RecordedTiming() {
  std::string text;
  if (const char* file = std::getenv("TRELBICK_SOAK_TRACE")) {
    text = ReadBytes(file);
    EXPECT_FALSE(text.empty()) << file << " cannot be read";
  } else {
    const std::string docs = MakeTempDir();
    std::ostringstream out, err;
    EXPECT_EQ(
        simcmd::RunSimCommand({std::string(TRELBICK_TEST_DIR) + "/tools/traces/faulty_page.json",
                               "--trace", "5", "--documents", docs},
                              out, err),
        0)
        << err.str();
    for (const auto& entry : std::filesystem::directory_iterator(docs))
      text = ReadBytes(entry.path());
  }
  std::string error;
  const auto trace = simcmd::ReadPageTrace(text, error);
  EXPECT_TRUE(trace) << error;
  if (!trace) return {};
  return simcmd::FaultsFromTrace(*trace);
}

// Runs that once trashed an item the walk had not judged right before the press (a press that
// landed late on a page moving on by itself, seen behind its dialog only by a lagging address; a
// step back and forth over which the page moved on twice; a page whose address names no item),
// judged an item twice (a panel that a step back and forth showed late, under an address that
// led the page or did not follow the step, or the item kept last under the key of an item the
// page passed by itself), or stopped on a sound page; one trashed the next item when the viewer
// could not be read at the moment the page moved on by itself, and one when the info list was
// taken from the look that found its heading, made before the pause, under a lagging tree; two
// trashed the next item after a lagging tree had hidden an address's late change, which ended
// the address's use for the item shown, and the page later moved on by itself; three judged an
// item twice: two that the page showed by itself while its address lagged, one whose panel
// stayed in the viewer beside the one judged, and one kept under a key that the address had
// taken without following the walk's presses, shown again at the library's end; and one trashed
// the item after the one judged when a step back and forth began before the walk had read the
// change its press owed, which the step's first change then took back unseen; and one that read
// the page stepped back in a look kept from before the step's press, on a platform that told of
// the press's change late, and took the panel the step showed for the next item's.
TEST(RandomWalk, RunsThatOnceWentWrong) {
  for (const unsigned seed :
       {27234u, 37721u, 40935u, 58774u, 86803u, 86836u, 87717u, 92555u, 2047998u, 2049591u,
        2059998u, 2098492u, 756971u, 771429u, 758144u, 7107572u, 11036350u, 2074857u}) {
    Totals totals;
    RandomRun(seed, totals, nullptr).Run();
    EXPECT_EQ(totals.violations, 0) << "seed " << seed;
  }
  const std::vector<simcmd::PressFaults> timing = RecordedTiming();
  ASSERT_FALSE(timing.empty());
  for (const unsigned seed :
       {782629u, 757618u, 12713u, 41664u, 14867u, 92074u, 94430u, 23029270u, 2058174u}) {
    Totals totals;
    RandomRun(seed, totals, &timing).Run();
    EXPECT_EQ(totals.violations, 0) << "seed " << seed << " on the recorded page's timing";
  }
}

// Runs where the page passed an item whose own address never came for the walk, which then read
// one item under the address of the one next to it: the page moved on by itself before the walk's
// first read of the address; a press left an item that the page had shown by itself, before its
// own address came; an address that stood for 10 ms, between two of the walk's reads. No look
// tells these (two moves seen as one change): each is counted apart, none is a violation.
TEST(RandomWalk, TwoMovesSeenAsOneAreCountedApart) {
  const std::vector<simcmd::PressFaults> timing = RecordedTiming();
  ASSERT_FALSE(timing.empty());
  const struct {
    unsigned seed;
    bool recorded;
  } runs[] = {{17042675u, false}, {17022410u, true}, {17045710u, true}, {17079623u, true}};
  for (const auto& run : runs) {
    Totals totals;
    RandomRun(run.seed, totals, run.recorded ? &timing : nullptr).WithEventsAtOnce().Run();
    EXPECT_EQ(totals.violations, 0) << "seed " << run.seed;
    EXPECT_EQ(totals.runs_two_moves_one_change, 1) << "seed " << run.seed;
  }
}

// Runs whose dialog acted on another item while the page showed only the judged item's panel and
// its address (or none): the item judged stays in the library, and the page shows it again at the
// library's end, where it is judged and logged once more. That follows from the press counted
// apart, and is no violation of its own.
TEST(RandomWalk, AnItemAPressCountedApartLeftIsJudgedAgain) {
  for (const unsigned seed : {23054145u, 31068309u}) {
    Totals totals;
    RandomRun(seed, totals, nullptr).Run();
    EXPECT_EQ(totals.violations, 0) << "seed " << seed;
    EXPECT_EQ(totals.runs_page_showed_judged, 1) << "seed " << seed;
  }
}

TEST(RandomWalk, OnTheTimingOfARecordedPage) {
  const std::vector<simcmd::PressFaults> timing = RecordedTiming();
  ASSERT_FALSE(timing.empty());
#if defined(__SANITIZE_ADDRESS__)
  Soak(200, &timing);
#else
  Soak(2'000, &timing);
#endif
}

}  // namespace
}  // namespace trel::test
