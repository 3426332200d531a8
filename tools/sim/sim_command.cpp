#include "sim_command.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/form_layout.h"
#include "common/json.h"
#include "report.h"
#include "sample_scenario.h"
#include "scenario.h"
#include "sim/sim_world.h"

namespace trel::simcmd {
namespace {

constexpr const char* kUsage =
    "usage: trelbick-sim [SCENARIO.json] [--documents DIR] [--report FILE] [--page-ids FILE] "
    "[--real-time]";

struct Options {
  std::string scenario;  // empty: the built-in sample
  std::string documents = "trelbick-documents";
  std::string report;
  std::string page_ids;  // a page identifiers file
  bool real_time = false;
};

DateTime LocalNowReal() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return DateTime{*DateFromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                  tm.tm_hour * 3600 + tm.tm_min * 60 + std::min(tm.tm_sec, 59)};
}

void PrintBox(std::ostream& out, const sim::ShownBox& box) {
  out << "message: 「" << box.title << "」 " << sim::ButtonsName(box.buttons) << ", "
      << sim::IconName(box.icon) << " -> " << sim::AnswerName(box.answer) << "\n";
  std::string text = box.text;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    out << "    " << text.substr(pos, end - pos) << "\n";
    pos = end + 2;
  }
}

// The files the tool appended to, in the order of their first line, and those it created.
class RecordingFiles final : public FileAppender {
 public:
  bool Create(const std::string& path, const std::string& bytes) override {
    const bool ok = disk.Create(path, bytes);
    if (ok) created.push_back(Local(path));
    return ok;
  }
  bool Append(const std::string& path, const std::string& bytes) override {
    const bool ok = disk.Append(path, bytes);
    const std::string local = Local(path);
    if (ok && std::find(written.begin(), written.end(), local) == written.end())
      written.push_back(local);
    return ok;
  }
  static std::string Local(std::string path) {
    for (char& c : path) {
      if (c == '\\') c = '/';
    }
    return path;
  }
  std::vector<std::string> written;
  std::vector<std::string> created;
  sim::LocalFiles disk;
};

}  // namespace

int RunSimCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options opt;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if ((a == "--documents" || a == "--report" || a == "--page-ids") && i + 1 < args.size()) {
      (a == "--documents" ? opt.documents
       : a == "--report"  ? opt.report
                          : opt.page_ids) = args[++i];
    } else if (a == "--real-time") {
      opt.real_time = true;
    } else if (!a.empty() && a[0] != '-' && opt.scenario.empty()) {
      opt.scenario = a;
    } else {
      err << "trelbick-sim: unknown argument \"" << a << "\"\n" << kUsage << "\n";
      return 2;
    }
  }

  std::string text;
  std::string source = "the built-in sample";
  if (opt.scenario.empty()) {
    text = SampleScenario();
  } else {
    std::ifstream in(opt.scenario, std::ios::binary);
    if (!in) {
      err << opt.scenario << ": cannot be read\n";
      return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    source = opt.scenario;
  }
  std::string error;
  auto scenario = ReadScenario(
      text, error,
      opt.scenario.empty() ? "." : std::filesystem::path(opt.scenario).parent_path().string());
  if (!scenario) {
    err << (opt.scenario.empty() ? "sample" : opt.scenario) << ":" << error << "\n";
    return 2;
  }

  page::PageIds ids;
  int ids_count = 0;
  if (!opt.page_ids.empty()) {
    std::ifstream in(opt.page_ids, std::ios::binary);
    if (!in) {
      err << opt.page_ids << ": cannot be read\n";
      return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    JsonError ids_error;
    if (!page::ReadPageIds(ss.str(), ids, ids_count, ids_error)) {
      err << page::PageIdsErrorText(opt.page_ids, ids_error) << "\n";
      return 2;
    }
  }

  std::error_code ec;
  std::filesystem::create_directories(opt.documents, ec);
  const std::string documents = std::filesystem::absolute(opt.documents, ec).string();
  sim::SimWorld world(scenario->now.value_or(LocalNowReal()), documents,
                      scenario->user.value_or("user"), opt.real_time);
  RecordingFiles files;
  files.disk.writable = scenario->log_writable;
  sim::SimEdge& edge = world.OpenEdge(scenario->browser, scenario->items);
  for (const auto& answer : scenario->answers)
    world.window.Answer(answer.title, answer.answer, answer.text);

  auto press_end = [&world] {
    world.clock.OnEvents([] { return true; }, [&world] { world.window.UserPress(Ctl::cmdEnd); });
  };
  const EndPress end = scenario->end;
  bool armed = false;
  int judged = 0;
  world.window.on_box = [&](const sim::ShownBox& box) {
    PrintBox(out, box);
    if (end.when == EndPress::When::ViewerChecks && !armed && box.title.empty() &&
        box.answer == MsgAnswer::OK) {
      armed = true;
      press_end();
    }
  };
  world.window.on_status = [&out](const std::string& status) {
    out << "status: " << status << "\n";
  };
  edge.on_judging = [&](const std::string&) {
    ++judged;
    if (end.when == EndPress::When::Judging && !armed && judged == end.item) {
      armed = true;
      press_end();
    }
  };
  edge.on_moved = [&] {
    if (end.when == EndPress::When::Moving && !armed && judged == end.item) {
      armed = true;
      press_end();
    }
  };

  out << "trelbick-sim: " << source << ", " << scenario->items.size() << " items\n";
  world.tool = std::make_unique<Tool>(Platform{world.tree.factory(), world.clock, world.clock,
                                               world.window, world.shell, world.encoding, files},
                                      ids);
  if (!world.tool->form.Form_Load()) {
    out << "the tool ended at start\n";
  } else {
    if (!opt.page_ids.empty())
      world.tool->form.ShowPageIdsFile(std::filesystem::path(opt.page_ids).filename().string(),
                                       ids_count);
    for (const UserAction& action : scenario->actions) {
      auto& win = world.window;
      const std::string name(LayoutOf(action.control).name);
      switch (action.kind) {
        case UserAction::Kind::Set:
          if (const bool* checked = std::get_if<bool>(&action.value)) {
            out << "> set " << name << " " << (*checked ? "true" : "false") << "\n";
            if (!win.UserSetChecked(action.control, *checked)) out << "  (refused)\n";
          } else {
            const std::string& value = std::get<std::string>(action.value);
            out << "> set " << name << " " << JsonQuote(value) << "\n";
            if (!win.UserSetText(action.control, value)) out << "  (refused)\n";
          }
          break;
        case UserAction::Kind::Press:
          out << "> press " << name << "\n";
          if (!win.UserPress(action.control)) out << "  (refused)\n";
          break;
        case UserAction::Kind::Close:
          out << "> close\n";
          win.UserClose();
          break;
      }
    }
  }
  const RunState& run = world.tool->run;
  out << "processed: " << run.ProcessedCount << ", targets: " << run.TargetCount
      << ", trashed: " << edge.trashed().size() << "\n";
  for (const std::string& log : files.written) out << "log: " << log << "\n";
  for (const std::string& dump : files.created) out << "page structure: " << dump << "\n";
  out << "virtual time: " << static_cast<double>(world.clock.NowUs()) / 1e6 << " s\n";

  if (!opt.report.empty()) {
    std::ofstream report(opt.report, std::ios::binary | std::ios::trunc);
    report << Report(world.window, world.tool ? &world.tool->run : nullptr, world.edge->trashed(),
                     world.edge->trash_presses(), files.written, files.created);
    if (!report) {
      err << opt.report << ": cannot be written\n";
      return 2;
    }
  }
  return 0;
}

}  // namespace trel::simcmd
