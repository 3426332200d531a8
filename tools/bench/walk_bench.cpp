// Measures the walk over generated libraries: virtual time per item against the floor that the
// walk's own pauses set, CPU time per item and peak memory.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/sim_world.h"
#include "sim_command/simulated_tool.h"

namespace {

using trel::Ctl;

// Item shape of the library: a camera row followed by four rows (one of them the ISO group),
// size rows, one source text and a file size.
trel::sim::SimItem MakeItem(int i, bool shared) {
  trel::sim::SimItem item;
  item.id = "i" + std::to_string(i);
  const int day = 1 + i % 28;
  item.date_row = "撮影日: 2024年5月" + std::to_string(day) + "日 撮影時刻: 水 10:00 GMT+09:00";
  item.camera = "Pixel 8";
  item.exif = {"絞り値: ƒ/1.9", "露出時間: 1/250", "レンズ焦点距離: 6.8 mm", "ISO 64"};
  item.file_name = "PXL_" + std::to_string(i) + ".jpg";
  item.megapixels = "12.5";
  item.image_size = "4080 × 3072";
  item.source = {shared ? "山田さんが共有フォトに保存しました" : "Pixel 8からアップロード"};
  item.file_size = "3.2 MB";
  return item;
}

// The pauses the walk itself takes for one item of that shape, in milliseconds: every search
// and sibling step sleeps 10 ms before its first look, the wait for the viewer 25 ms before its
// first poll and 10 ms after it.
//   locating the info list: the "詳細" search and one sibling step          20
//   reading to the file size: date row, storage note, detail group (3 x 10), four rows and the
//   file row (5 x 10), the ISO text (10), two size rows (2 x 10), two steps to the source (10),
//   one source text (10), the file size (10)                              140
//   a non-target stops after the source test: without the file size       130
//   a deletion: the trash button poll (one 25 ms interval), the dialog and its button (2 x 10)
//   moving on: 25 + 10
int FloorMs(bool target, bool real) {
  const int locate = 20;
  const int judge = target ? 140 : 130;
  const int deletion = target && real ? 45 : 0;
  return locate + judge + deletion + 35;
}

long PeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void Bench(int count, bool real, const std::string& dir) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // A real run deletes every other item (own uploads) and passes the shared ones.
  std::vector<trel::sim::SimItem> items;
  double floor_ms = 0;
  for (int i = 0; i < count; ++i) {
    const bool shared = real && i % 2 == 1;
    items.push_back(MakeItem(i, shared));
    floor_ms += FloorMs(!shared, real);
  }
  trel::sim::SimWorld world(trel::DateTime{*trel::DateFromYmd(2025, 1, 15), 36000}, dir);
  world.OpenEdge({}, std::move(items));
  const auto tool = trel::sim::AssembleTool(world);
  if (!tool->form.Form_Load()) return;
  auto& win = world.window;
  win.UserSetChecked(Ctl::chkOwn, true);
  win.UserSetChecked(Ctl::chkOther, false);
  const long mem_before = PeakKb();
  const double cpu_start = CpuSeconds();
  const int64_t virtual_start = world.clock.NowUs();
  win.UserPress(real ? Ctl::cmdStart : Ctl::cmdTest);
  const double cpu = CpuSeconds() - cpu_start;
  const double virtual_ms = static_cast<double>(world.clock.NowUs() - virtual_start) / 1000.0;
  const auto& run = tool->run;
  std::printf(
      "%-4s %6d items  processed %6lld  virtual %7.2f ms/item  floor %7.2f ms/item  ratio %.3f  "
      "cpu %7.1f us/item  peak memory %ld KiB (+%ld)\n",
      real ? "real" : "test", count, static_cast<long long>(run.ProcessedCount), virtual_ms / count,
      floor_ms / count, virtual_ms / floor_ms, cpu * 1e6 / count, PeakKb(), PeakKb() - mem_before);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "bench-documents";
  for (int count : {1000, 10000}) {
    Bench(count, false, dir);
    Bench(count, true, dir);
  }
  return 0;
}
