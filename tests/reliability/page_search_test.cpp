// Every small page under every page fault at the timings that matter to the walk (its pauses and
// limits, and just below and above each), each fault alone on every item and every pair of
// faults (and triples that cover every pair): the tool's run on each passes every run check, and
// never stops in error on a sound page. TRELBICK_SEARCH=all runs the whole grid; without it, a
// fixed slice of it.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "edge/item_key.h"
#include "oracle.h"
#include "reliability/run_checker.h"
#include "tool_fixture.h"

namespace trel::test {
namespace {

// A page fault and the values of it tried: on one item, or (no `item`) on the browser.
struct FaultKind {
  const char* name;
  const char* group;  // faults of one group set the same part of the page: never on one item
  std::vector<int> values;
  void (*item)(sim::SimItem&, int);
  void (*browser)(sim::SimBrowser&, std::vector<sim::SimItem>&, int);
};

// The walk's pauses of 10 ms and 25 ms, its 200 ms pause before a step, its 1 s waits for an
// element and for the address, its 5 s waits for the trash button and the dialog, its 8 s wait
// for a panel after a step back and forth and its 10 s wait for the next item: each just below
// and above.
const std::vector<FaultKind>& Kinds() {
  static const std::vector<FaultKind> kinds = {
      {"leave",
       "leave",
       {24, 26, 199, 201, 999, 1'001, 7'999, 8'001, 9'999, 10'001},
       [](sim::SimItem& i, int v) { i.leave_ms = v; },
       nullptr},
      {"stays",
       "stays",
       {24, 26, 199, 201, 999, 1'001, 6'999, 7'001},
       [](sim::SimItem& i, int v) { i.stays_ms = v; },
       nullptr},
      {"stays findable",
       "stays",
       {24, 26, 199, 201, 999, 1'001, 6'999, 7'001},
       [](sim::SimItem& i, int v) {
         i.stays_ms = v;
         i.stays_findable = true;
       },
       nullptr},
      {"blink",
       "blink",
       {9, 11, 24, 26, 199, 201},
       [](sim::SimItem& i, int v) { i.blink_ms = v; },
       nullptr},
      {"gap",
       "gap",
       {9, 11, 24, 26, 199, 201, 999, 1'001},
       [](sim::SimItem& i, int v) { i.gap_ms = v; },
       nullptr},
      {"late dialog",
       "dialog",
       {24, 26, 199, 201, 999, 1'001, 4'999, 5'001},
       [](sim::SimItem& i, int v) { i.dialog_ms = v; },
       nullptr},
      {"no dialog", "dialog", {0}, [](sim::SimItem& i, int) { i.dialog = false; }, nullptr},
      {"moves on",
       "moves on",
       {9, 11, 24, 26, 199, 201, 999, 1'001},
       [](sim::SimItem& i, int v) { i.moves_on_ms = v; },
       nullptr},
      {"trash disabled",
       "trash disabled",
       {9, 11, 24, 26, 999, 1'001, 4'999, 5'001},
       [](sim::SimItem& i, int v) { i.trash_disabled_ms = v; },
       nullptr},
      {"trash silent",
       "trash silent",
       {9, 11, 24, 26, 999, 1'001, 4'999, 5'001},
       [](sim::SimItem& i, int v) { i.trash_silent_ms = v; },
       nullptr},
      {"address lags",
       "address",
       {9, 11, 24, 26, 199, 201, 999, 1'001},
       [](sim::SimItem& i, int v) { i.address_ms = v; },
       nullptr},
      {"address leads",
       "address",
       {9, 11, 24, 26, 199, 201, 999, 1'001},
       [](sim::SimItem& i, int v) { i.address_ms = -v; },
       nullptr},
      {"trash lands late",
       "lands",
       {9, 11, 24, 26, 199, 201, 999, 1'001},
       [](sim::SimItem& i, int v) { i.trash_lands_ms = v; },
       nullptr},
      {"next fails", "next", {0}, [](sim::SimItem& i, int) { i.next_fails = true; }, nullptr},
      {"details",
       "details",
       {1, 2},  // late (only after a step back and forth), missing
       [](sim::SimItem& i, int v) {
         i.details = v == 1 ? sim::DetailsFault::Late : sim::DetailsFault::Missing;
       },
       nullptr},
      {"minimised",
       "minimised",
       {9, 11, 199, 201, 999, 1'001},
       [](sim::SimItem& i, int v) { i.minimize_ms = v; },
       nullptr},
      // The browser's tree lagging the page, as Chromium's does (150 ms there), its presses'
      // own changes going with the update this long after the press.
      {"tree lags 150 ms, press update",
       "tree",
       {3, 9, 11, 24, 26, 75},
       nullptr,
       [](sim::SimBrowser& b, std::vector<sim::SimItem>&, int v) {
         b.tree_update_ms = 150;
         b.press_update_ms = v;
       }},
      {"tree lags 300 ms, press update",
       "tree",
       {3, 9, 11, 24, 26, 75},
       nullptr,
       [](sim::SimBrowser& b, std::vector<sim::SimItem>&, int v) {
         b.tree_update_ms = 300;
         b.press_update_ms = v;
       }},
      {"dialog hides the page",
       "hides",
       {0},
       nullptr,
       [](sim::SimBrowser& b, std::vector<sim::SimItem>&, int) { b.dialog_hides_page = true; }},
      {"no address",
       "address value",
       {0},
       nullptr,
       [](sim::SimBrowser& b, std::vector<sim::SimItem>&, int) { b.document_value = false; }},
      // Addresses that name no item: a search's, or the same one for every item.
      {"odd address",
       "address value",
       {0, 1},
       nullptr,
       [](sim::SimBrowser&, std::vector<sim::SimItem>& items, int v) {
         for (auto& item : items)
           item.address = v == 0 ? "https://photos.google.com/search/" + item.id
                                 : std::string("https://photos.google.com/photo/same");
       }},
  };
  return kinds;
}

// One fault at one of its values, on an item (by position) or on the browser (-1).
struct Placed {
  int kind = 0;
  int value = 0;
  int position = -1;
};

struct Page {
  int items = 1;
  unsigned targets = 0;  // bit i: item i is a target of the conditions
  bool test_run = false;
  std::vector<Placed> faults;
};

std::string Describe(const Page& page) {
  std::string text = std::to_string(page.items) + " items [";
  for (int i = 0; i < page.items; ++i) text += (page.targets >> i & 1u) ? "T" : "k";
  text += page.test_run ? "] test run:" : "] real run:";
  for (const Placed& f : page.faults) {
    text += f.position < 0 ? " browser " : " i" + std::to_string(f.position) + " ";
    text += std::string(Kinds()[static_cast<std::size_t>(f.kind)].name) + " " +
            std::to_string(f.value) + ";";
  }
  if (page.faults.empty()) text += " no fault";
  return text;
}

// A sound page (as the randomized runs tell it): nothing fails, the page never moves on by
// itself, every wait is within its limit and the address, if any, follows within a second.
bool Sound(const sim::SimBrowser& b, const std::vector<sim::SimItem>& items) {
  if (!items.empty() && items[0].details != sim::DetailsFault::None) return false;
  // A page that hides its panels behind its dialog is known there by its address alone: one with
  // no address that names each item tells nothing of which item the dialog is for.
  if (b.dialog_hides_page) {
    if (!b.document_value) return false;
    std::set<std::string> keys;
    for (const sim::SimItem& it : items) {
      const auto key =
          edge::ItemKey(it.address.value_or("https://photos.google.com/photo/" + it.id));
      if (!key || !keys.insert(*key).second) return false;
    }
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    const sim::SimItem& it = items[i];
    if (it.details == sim::DetailsFault::Missing || it.moves_on_ms > 0 || !it.dialog ||
        it.next_fails || it.minimize_ms > 0 || it.dialog_ms + it.trash_lands_ms > 4'000 ||
        it.trash_disabled_ms > 4'000 || it.trash_silent_ms > 0 || it.stays_ms > 7'000 ||
        it.blink_ms > 0 || it.address_ms <= -1'000 || it.address_ms >= 1'000)
      return false;
    if (it.gap_ms + b.tree_update_ms > 1'000 || it.trash_disabled_ms + b.tree_update_ms > 1'000)
      return false;
    // The next item within the walk's 10 s wait for it, its 200 ms pause included.
    if (it.leave_ms + it.stays_ms + b.tree_update_ms + 200 > 10'000) return false;
    if (i + 1 < items.size() && items[i + 1].details == sim::DetailsFault::Late &&
        2 * (it.leave_ms + it.stays_ms + b.tree_update_ms) + 1'400 > 10'000)
      return false;
  }
  return true;
}

constexpr const char* kSharer = "山田";

// The library: item i a photo shared by kSharer (a target of the conditions) or an own upload
// (kept), a day older than the one before it, its address in one of the viewer's forms.
std::vector<sim::SimItem> Library(const Page& page) {
  std::vector<sim::SimItem> items;
  for (int i = 0; i < page.items; ++i) {
    const std::string id = "i" + std::to_string(i);
    const std::string date = "2025年1月" + std::to_string(20 - i) + "日";
    items.push_back((page.targets >> i & 1u) ? Shared(id, date, kSharer) : Photo(id, date));
    switch (i % 4) {
      case 1:
        items.back().address = "https://photos.google.com/u/1/photo/" + id;
        break;
      case 2:
        items.back().address = "https://photos.google.com/album/AF1Qip3/photo/" + id;
        break;
      case 3:
        items.back().address = "https://photos.google.com/share/AF1QipS/photo/" + id + "?key=Zk7";
        break;
      default:
        break;  // the plain form
    }
  }
  return items;
}

struct Summary {
  long long pages = 0, sound = 0, needless_stops = 0, pages_failed = 0;
  std::map<ViolationKind, long long> violations;  // pages with a violation of each kind
  std::map<CountedApart, long long> apart;
  std::vector<std::string> failing;  // each failing page and what went wrong
};

// Runs the tool once on the page and checks the run.
void RunPage(const Page& page, Summary& summary) {
  const std::string docs = MakeTempDir();
  {
    sim::SimWorld world(DateTime{*DateFromYmd(2025, 3, 1), 9 * 3600}, docs);
    std::vector<sim::SimItem> items = Library(page);
    sim::SimBrowser browser;
    for (const Placed& f : page.faults) {
      const FaultKind& kind = Kinds()[static_cast<std::size_t>(f.kind)];
      if (f.position >= 0)
        kind.item(items[static_cast<std::size_t>(f.position)], f.value);
      else
        kind.browser(browser, items, f.value);
    }
    sim::SimEdge& edge = world.OpenEdge(browser, items);
    const auto tool = sim::AssembleTool(world);
    ASSERT_TRUE(tool->form.Form_Load());
    auto& win = world.window;
    win.Answer("設定確認", MsgAnswer::Yes);
    win.Answer("危険削除条件アラート", MsgAnswer::OK);
    oracle::Conditions c;
    c.photos = c.videos = true;
    c.own = false;
    c.others = true;
    win.SetChecked(Ctl::chkPicture, c.photos);
    win.SetChecked(Ctl::chkMovie, c.videos);
    win.SetChecked(Ctl::chkOwn, c.own);
    win.SetChecked(Ctl::chkOther, c.others);
    RunRecord record;
    tool->run.on_verdict = [&](const Verdict&) {
      const auto& list = tool->run.Judged.list_id;
      const std::string id = list.size() == 2 ? edge.record().ItemOfList(list[1]) : std::string();
      if (!id.empty()) record.judged.push_back(id);
    };
    win.UserPress(page.test_run ? Ctl::cmdTest : Ctl::cmdStart);
    record.emptied_in_run = edge.viewer_left() && !edge.Minimized();
    edge.Restore();
    for (std::size_t i = 0; i < items.size(); ++i) {
      oracle::Item view;
      view.date_text = items[i].date_row;
      view.camera = items[i].camera;
      view.rows_before_file = static_cast<int>(items[i].exif.size());
      view.file_name = items[i].file_name;
      view.source = items[i].source;
      const auto v = oracle::Judge(view, c, 2025);
      if (v == oracle::Verdict::Target) record.targets.insert(items[i].id);
      if (v == oracle::Verdict::PastEnd && record.first_past_end == SIZE_MAX)
        record.first_past_end = i;
    }
    record.edge = &edge;
    record.items = &items;
    record.boxes = &win.boxes;
    record.documents = docs;
    record.test_run = page.test_run;
    record.sound_page = Sound(browser, items);
    record.processed_count = tool->run.ProcessedCount;
    record.target_count = tool->run.TargetCount;
    record.ended_at_us = world.clock.NowUs();
    const RunVerdict verdict = CheckRun(record);

    ++summary.pages;
    summary.sound += verdict.sound;
    summary.needless_stops += verdict.sound && verdict.stopped_in_error;
    for (const CountedApart what : verdict.apart) ++summary.apart[what];
    std::set<ViolationKind> kinds;
    std::string what;
    for (const Violation& v : verdict.violations) {
      kinds.insert(v.kind);
      what += (what.empty() ? "" : "; ") + v.text;
    }
    for (const ViolationKind kind : kinds) ++summary.violations[kind];
    if (!kinds.empty()) {
      for (const sim::ShownBox& box : win.boxes) {
        if (box.title == "処理エラー" || box.title == "削除エラー") what += " [" + box.text + "]";
      }
      ++summary.pages_failed;
      summary.failing.push_back(Describe(page) + " -> " + what);
    }
  }
  std::filesystem::remove_all(docs);
}

// Three faults on a page of 3 items, every one a target, in real runs: every pair of faults of
// two kinds at every two values (the first on the first item, the second on the second), with a
// third fault of another kind on the third item (the next kind after them that goes with both,
// at a value that changes with theirs). A covering of every pair by triples, not every triple.
void AddTriples(std::vector<Page>& pages) {
  const auto& kinds = Kinds();
  const int count = static_cast<int>(kinds.size());
  auto kind = [&kinds](int k) -> const FaultKind& { return kinds[static_cast<std::size_t>(k)]; };
  // Two faults of the browser go together unless they set the same part of the page.
  auto goes_with = [&kind](int a, int b) {
    return kind(a).item || kind(b).item || std::string(kind(a).group) != kind(b).group;
  };
  for (int a = 0; a < count; ++a) {
    for (int b = a + 1; b < count; ++b) {
      if (!goes_with(a, b)) continue;
      int c = (b + 1) % count;
      while (c == a || c == b || !goes_with(a, c) || !goes_with(b, c)) c = (c + 1) % count;
      const auto& vc = kind(c).values;
      for (std::size_t ia = 0; ia < kind(a).values.size(); ++ia) {
        for (std::size_t ib = 0; ib < kind(b).values.size(); ++ib) {
          const int value_c = vc[(ia + ib) % vc.size()];
          pages.push_back({3,
                           0b111,
                           false,
                           {{a, kind(a).values[ia], kind(a).item ? 0 : -1},
                            {b, kind(b).values[ib], kind(b).item ? 1 : -1},
                            {c, value_c, kind(c).item ? 2 : -1}}});
        }
      }
    }
  }
}

// The grid: every fault kind at every value alone on every item of pages of 1 to 4 items, under
// every mix of targets, in real and test runs; then every pair of faults of two kinds on pages
// of 3 items (on one item, on neighbours both ways, or with the browser's fault, on the first or
// second item), with every item a target or only the middle one, in real runs, and with every
// item a target in test runs; then triples that cover every pair (see AddTriples).
std::vector<Page> Grid() {
  std::vector<Page> pages;
  const auto& kinds = Kinds();
  const int kind_count = static_cast<int>(kinds.size());
  for (int items = 1; items <= 4; ++items) {
    for (unsigned targets = 0; targets < (1u << items); ++targets) {
      for (const bool test_run : {false, true}) {
        pages.push_back({items, targets, test_run, {}});
        for (int k = 0; k < kind_count; ++k) {
          const FaultKind& kind = kinds[static_cast<std::size_t>(k)];
          const int last = kind.item ? items - 1 : -1;
          for (const int value : kind.values) {
            for (int at = kind.item ? 0 : -1; at <= last; ++at)
              pages.push_back({items, targets, test_run, {{k, value, at}}});
          }
        }
      }
    }
  }
  struct Run {
    unsigned targets;
    bool test_run;
  };
  const Run runs[] = {{0b111, false}, {0b010, false}, {0b111, true}};
  for (int a = 0; a < kind_count; ++a) {
    for (int b = a + 1; b < kind_count; ++b) {
      const FaultKind& ka = kinds[static_cast<std::size_t>(a)];
      const FaultKind& kb = kinds[static_cast<std::size_t>(b)];
      const bool one_group = std::string(ka.group) == kb.group;
      std::vector<std::pair<int, int>> places;  // positions of a and b
      if (ka.item && kb.item) {
        if (!one_group) places.push_back({1, 1});
        places.push_back({0, 1});
        places.push_back({1, 0});
      } else if (ka.item || kb.item) {
        places = ka.item ? std::vector<std::pair<int, int>>{{0, -1}, {1, -1}}
                         : std::vector<std::pair<int, int>>{{-1, 0}, {-1, 1}};
      } else if (!one_group) {
        places.push_back({-1, -1});
      }
      for (const int va : ka.values) {
        for (const int vb : kb.values) {
          for (const auto& [pa, pb] : places) {
            for (const Run& run : runs)
              pages.push_back({3, run.targets, run.test_run, {{a, va, pa}, {b, vb, pb}}});
          }
        }
      }
    }
  }
  AddTriples(pages);
  return pages;
}

TEST(PageSearch, EveryFaultAloneAndInPairsOnSmallPages) {
  const char* env = std::getenv("TRELBICK_SEARCH");
  const bool all = env && std::string(env) == "all";
  const std::vector<Page> grid = Grid();
  // The slice: every page with one fault or none (every kind at every value), and every 16th of
  // the pages with more. Under the sanitizers, a quarter of it.
#if defined(__SANITIZE_ADDRESS__)
  constexpr std::size_t kShare = 4;
#else
  constexpr std::size_t kShare = 1;
#endif
  auto in_slice = [](const Page& page, std::size_t index) {
    if (page.faults.size() < 2) return index % kShare == 0;
    return index % (16 * kShare) == 0;
  };
  std::vector<const Page*> pages;
  for (std::size_t i = 0; i < grid.size(); ++i) {
    if (all || in_slice(grid[i], i)) pages.push_back(&grid[i]);
  }
  Summary summary;
  const auto start = std::chrono::steady_clock::now();
  for (const Page* page : pages) {
    RunPage(*page, summary);
    if (::testing::Test::HasFatalFailure()) break;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("page search (%s): %lld pages run of %zu in the grid, %.0f s\n",
              all ? "the whole grid" : "the slice", summary.pages, grid.size(), seconds);
  std::printf("pages with a violation: %lld;", summary.pages_failed);
  for (int k = 0; k < static_cast<int>(ViolationKind::kCount); ++k) {
    const auto kind = static_cast<ViolationKind>(k);
    std::printf("%s %s %lld", k ? "," : "", ViolationName(kind), summary.violations[kind]);
  }
  std::printf("\n");
  std::printf("pages counted apart:");
  for (int k = 0; k < static_cast<int>(CountedApart::kCount); ++k) {
    const auto what = static_cast<CountedApart>(k);
    std::printf("%s %s %lld", k ? "," : "", CountedApartName(what), summary.apart[what]);
  }
  std::printf("\n");
  std::printf("sound pages: %lld, of them stopped in error: %lld\n", summary.sound,
              summary.needless_stops);
  for (const std::string& line : summary.failing) std::printf("failing page: %s\n", line.c_str());
  EXPECT_EQ(summary.pages_failed, 0);
  EXPECT_EQ(summary.needless_stops, 0);
}

}  // namespace
}  // namespace trel::test
