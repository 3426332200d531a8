#include "sim_command.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "common/form_layout.h"
#include "common/json.h"
#include "page_trace_reader.h"
#include "report.h"
#include "sample_scenario.h"
#include "scenario.h"
#include "sim/sim_world.h"
#include "simulated_tool.h"
#include "trace_scenario.h"
#include "walk/page_trace.h"

namespace trel::simcmd {
namespace {

constexpr const char* kUsage =
    "usage: trelbick-sim [SCENARIO.json] [--documents DIR] [--report FILE] [--page-ids FILE] "
    "[--real-time] [--trace N]\n"
    "       trelbick-sim --scenario-from-trace TRACE.json OUT.json";

struct Options {
  std::string scenario;  // empty: the built-in sample
  std::string documents = "trelbick-documents";
  std::string report;
  std::string page_ids;  // a page identifiers file
  bool real_time = false;
  int trace = 0;  // presses to record instead of running the scenario's actions (0: none)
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

// Reads a whole input file; false with one line on `err` when it is a folder or cannot be read.
bool ReadInput(const std::string& path, std::string& text, std::ostream& err) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    err << path << ": is a folder, not a file\n";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err << path << ": cannot be read\n";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

// The transcript, kept until the run ends, so that a refusal can be marked under the action that
// caused it.
class Transcript {
 public:
  void Add(const std::string& text) { text_ += text; }
  std::size_t End() const { return text_.size(); }
  // Puts `text` at `at` (an End() taken earlier), moving later marks on.
  void Insert(std::size_t at, const std::string& text) {
    text_.insert(at, text);
    for (auto& [control, mark] : set_at_) {
      if (mark >= at) mark += text.size();
    }
  }
  // Where the line of the action that last set `control` ends.
  std::map<Ctl, std::size_t> set_at_;
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

std::string BoxText(const sim::ShownBox& box) {
  std::ostringstream out;
  PrintBox(out, box);
  return out.str();
}

// --scenario-from-trace: reads a recorded trace and writes the scenario that replays it.
int ScenarioFromTraceCommand(const std::string& trace_path, const std::string& out_path,
                             std::ostream& out, std::ostream& err) {
  std::string text;
  if (!ReadInput(trace_path, text, err)) return 2;
  std::string error;
  const auto trace = ReadPageTrace(text, error);
  if (!trace) {
    err << trace_path << ":" << error << "\n";
    return 2;
  }
  std::ofstream file(out_path, std::ios::binary | std::ios::trunc);
  file << ScenarioFromTrace(*trace);
  file.close();
  if (!file) {
    err << out_path << ": cannot be written\n";
    return 2;
  }
  out << "scenario: " << out_path << " (" << trace->presses.size() << " presses)\n";
  return 0;
}

}  // namespace

int RunSimCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options opt;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--documents" || a == "--report" || a == "--page-ids") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        err << "trelbick-sim: " << a << " needs a value\n" << kUsage << "\n";
        return 2;
      }
      (a == "--documents" ? opt.documents
       : a == "--report"  ? opt.report
                          : opt.page_ids) = args[++i];
    } else if (a == "--real-time") {
      opt.real_time = true;
    } else if (a == "--trace") {
      const auto presses =
          i + 1 < args.size() ? ReadTracePresses(args[i + 1]) : std::optional<int>();
      if (!presses) {
        err << "trelbick-sim: --trace needs a count of presses from 1 to " << kTracePressesMax
            << "\n"
            << kUsage << "\n";
        return 2;
      }
      opt.trace = *presses;
      ++i;
    } else if (a == "--scenario-from-trace" && i == 0) {
      if (args.size() != 3) {
        err << "trelbick-sim: --scenario-from-trace needs a trace file and the scenario to write\n"
            << kUsage << "\n";
        return 2;
      }
      return ScenarioFromTraceCommand(args[1], args[2], out, err);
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
    if (!ReadInput(opt.scenario, text, err)) return 2;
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
    std::string ids_text;
    if (!ReadInput(opt.page_ids, ids_text, err)) return 2;
    page::PageIdsError ids_error;
    if (!page::ReadPageIds(ids_text, ids, ids_count, ids_error)) {
      err << opt.page_ids << ":" << ids_error.line << ":" << ids_error.column << ": "
          << ids_error.message << "\n";
      return 2;
    }
  }

  // Every place the command writes to, before anything runs.
  std::error_code ec;
  if (!opt.report.empty()) {
    const auto folder = std::filesystem::absolute(opt.report, ec).parent_path();
    if (!std::filesystem::is_directory(folder, ec)) {
      err << opt.report << ": cannot be written (no folder " << folder.string() << ")\n";
      return 2;
    }
  }
  std::filesystem::create_directories(opt.documents, ec);
  if (!std::filesystem::is_directory(opt.documents, ec)) {
    err << opt.documents << ": the Documents folder cannot be made\n";
    return 2;
  }
  std::ofstream report;
  if (!opt.report.empty()) {
    report.open(opt.report, std::ios::binary | std::ios::trunc);
    if (!report) {
      err << opt.report << ": cannot be written\n";
      return 2;
    }
  }

  const std::string documents = std::filesystem::absolute(opt.documents, ec).string();
  sim::SimWorld world(scenario->now.value_or(LocalNowReal()), documents,
                      scenario->user.value_or("user"), opt.real_time);
  RecordingFiles files;
  files.disk.writable = scenario->log_writable;
  files.disk.refuse_from = scenario->log_fails_at;
  sim::SimEdge& edge = world.OpenEdge(scenario->browser, scenario->items);
  for (const auto& answer : scenario->answers)
    world.window.Answer(answer.title, answer.answer, answer.text);

  Transcript t;
  auto press_end = [&world, &t](const std::string& when) {
    world.clock.OnEvents([] { return true; },
                         [&world, &t, when] {
                           t.Add("> End (" + when + ")\n");
                           world.window.UserPress(Ctl::cmdEnd);
                         });
  };
  const EndPress end = scenario->end;
  bool armed = false;
  int judged = 0;
  world.window.on_box = [&](const sim::ShownBox& box) {
    t.Add(BoxText(box));
    // The person freed the log file (closed the program that held it) before pressing Retry.
    if (box.answer == MsgAnswer::Retry) files.disk.Free();
    if (end.when == EndPress::When::ViewerChecks && !armed && box.title.empty() &&
        box.answer == MsgAnswer::OK) {
      armed = true;
      press_end("during the start-up checks");
    }
  };
  world.window.on_status = [&t](const std::string& status) { t.Add("status: " + status + "\n"); };
  std::string judged_id;  // the item whose date row was read last
  edge.on_judging = [&](const std::string& id) {
    judged_id = id;
    ++judged;
    if (end.when == EndPress::When::Judging && !armed && judged == end.item) {
      armed = true;
      press_end("item " + std::to_string(judged) + " (" + id + "), judging");
    }
  };
  edge.on_moved = [&] {
    if (end.when == EndPress::When::Moving && !armed && judged == end.item) {
      armed = true;
      press_end("item " + std::to_string(judged) + ", moving on");
    }
  };

  // A refused action: the mark goes under the action whose control refused.
  auto refused = [&](Ctl action_control) {
    const auto& r = world.window.refusal;
    const std::string name(r.control == Ctl::None ? "?" : LayoutOf(r.control).name);
    if (!r.left) {
      t.Add("  (refused: " + name + " is not enabled)\n");
      return;
    }
    const auto set = t.set_at_.find(r.control);
    const std::string why = "  (refused: " + name + " did not accept this value when the focus " +
                            "left it; the focus stays on it)\n";
    if (set != t.set_at_.end() && r.control != action_control) {
      t.Insert(set->second, why);
      t.Add("  (not made: the focus could not leave " + name + ")\n");
    } else {
      t.Add("  (refused: the focus could not leave " + name + ", whose check refused its value)\n");
    }
  };

  t.Add("trelbick-sim: " + source + ", " + std::to_string(scenario->items.size()) + " items\n");
  const auto tool = std::make_unique<Tool>(sim::PlatformOf(world, files), ids);
  std::vector<ReportedVerdict> verdicts;
  tool->run.on_verdict = [&](const Verdict& v) {
    const std::string id = judged_id.empty() ? edge.shown_id() : judged_id;
    judged_id.clear();
    const std::string said = v.Text();
    t.Add("verdict: " + id + " " + said + "\n");
    verdicts.push_back({id, said.substr(0, said.find(": ")), v.reason});
  };
  int misfit_exit = 0;
  if (opt.trace > 0) {
    tool->form.RecordPageTransitionsOnRequest(opt.trace);
  } else if (!tool->form.Form_Load()) {
    t.Add("the tool ended at start\n");
  } else {
    if (!opt.page_ids.empty())
      tool->form.ShowPageIdsFile(std::filesystem::path(opt.page_ids).filename().string(),
                                 ids_count);
    for (const UserAction& action : scenario->actions) {
      auto& win = world.window;
      switch (action.kind) {
        case UserAction::Kind::Set: {
          const std::string name(LayoutOf(action.control).name);
          if (const bool* checked = std::get_if<bool>(&action.value)) {
            t.Add("> set " + name + " " + (*checked ? "true" : "false") + "\n");
            if (!win.UserSetChecked(action.control, *checked)) {
              refused(action.control);
            } else {
              t.set_at_[action.control] = t.End();
            }
          } else {
            const std::string& value = std::get<std::string>(action.value);
            t.Add("> set " + name + " " + JsonQuote(value) + "\n");
            if (!win.UserSetText(action.control, value)) {
              refused(action.control);
            } else {
              t.set_at_[action.control] = t.End();
            }
          }
          break;
        }
        case UserAction::Kind::Press: {
          t.Add("> press " + std::string(LayoutOf(action.control).name) + "\n");
          if (!win.UserPress(action.control)) refused(action.control);
          break;
        }
        case UserAction::Kind::Close:
          t.Add("> close\n");
          win.UserClose();
          break;
      }
      if (win.misfit_answer) {
        const auto& entry = scenario->answers[*win.misfit_answer];
        const sim::ShownBox& box = win.boxes.back();
        out << t.text();
        err << source << ": answer " << *win.misfit_answer + 1 << " (\"" << entry.title << "\", \""
            << sim::AnswerName(entry.answer) << "\") names a button that the box 「" << box.title
            << "」 (" << sim::ButtonsName(box.buttons) << ") does not have; it was "
            << "given " << sim::AnswerName(box.answer) << " and the scenario stopped there\n";
        misfit_exit = 2;
        break;
      }
    }
  }
  if (misfit_exit != 0) return misfit_exit;
  const RunState& run = tool->run;
  t.Add("processed: " + std::to_string(run.ProcessedCount) +
        ", targets: " + std::to_string(run.TargetCount) +
        ", trashed: " + std::to_string(edge.trashed().size()) + "\n");
  std::vector<sim::ScriptedAnswer> unused;
  for (const sim::ScriptedAnswer& entry : world.window.answers()) {
    if (entry.used) continue;
    unused.push_back(entry);
    t.Add("unused answer: 「" + entry.title + "」 " + std::string(sim::AnswerName(entry.answer)) +
          (entry.text ? " (text " + JsonQuote(*entry.text) + ")" : std::string()) + "\n");
  }
  for (const std::string& log : files.written) t.Add("log: " + log + "\n");
  for (const std::string& file : files.created) {
    const bool trace = file.find(kPageTracePrefix) != std::string::npos;
    t.Add((trace ? "page transitions: " : "page structure: ") + file + "\n");
  }
  std::ostringstream time;
  time << static_cast<double>(world.clock.NowUs()) / 1e6;
  t.Add("virtual time: " + time.str() + " s\n");
  out << t.text();

  if (report.is_open()) {
    report << Report(world.window, &tool->run, world.edge->trashed(), world.edge->trash_presses(),
                     files.written, files.created, unused, verdicts);
    report.close();
    if (!report) {
      err << opt.report << ": cannot be written\n";
      return 2;
    }
  }
  return 0;
}

}  // namespace trel::simcmd
