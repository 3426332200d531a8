#include "sim_command/scenario_run.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <sstream>

#include "common/json.h"
#include "sim_command/simulated_tool.h"
#include "walk/page_trace.h"
#include "window/form_layout.h"

namespace trel::simcmd {

// The transcript, kept until the run ends, so that a refusal can be marked under the action that
// caused it.
class ScenarioRun::Transcript {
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

// The files the tool appended to, in the order of their first line, and those it created.
class ScenarioRun::RecordingFiles final : public FileAppender {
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

namespace {

DateTime LocalNowReal() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return DateTime{*DateFromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                  tm.tm_hour * 3600 + tm.tm_min * 60 + std::min(tm.tm_sec, 59)};
}

std::string BoxText(const sim::ShownBox& box) {
  std::ostringstream out;
  out << "message: 「" << box.title << "」 " << sim::ButtonsName(box.buttons) << ", "
      << sim::IconName(box.icon) << " -> " << sim::AnswerName(box.answer) << "\n";
  const std::string& text = box.text;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    out << "    " << text.substr(pos, end - pos) << "\n";
    pos = end + 2;
  }
  return out.str();
}

// When the scenario's End is due, as the transcript names it.
std::string EndMoment(const EndPress& end) {
  switch (end.when) {
    case EndPress::When::ViewerChecks:
      return "during the start-up checks";
    case EndPress::When::Judging:
      return "item " + std::to_string(end.item) + ", judging";
    case EndPress::When::Moving:
      return "item " + std::to_string(end.item) + ", moving on";
    case EndPress::When::Never:
      break;
  }
  return {};
}

std::string Plural(std::size_t n, const std::string& one) {
  return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}

}  // namespace

ScenarioRun::ScenarioRun(Scenario& scenario, page::PageIds ids, const RunSetup& setup)
    : scenario_(scenario),
      setup_(setup),
      world_(scenario.now.value_or(LocalNowReal()), setup.documents, scenario.user.value_or("user"),
             setup.real_time),
      files_(std::make_unique<RecordingFiles>()),
      t_(std::make_unique<Transcript>()),
      edge_(world_.OpenEdge(scenario.browser, scenario.items)) {
  files_->disk.writable = scenario.log_writable;
  files_->disk.refuse_from = scenario.log_fails_at;
  for (const auto& answer : scenario.answers)
    world_.window.Answer(answer.title, answer.answer, answer.text);
  WatchBoxes();
  WatchTheEnd();
  t_->Add("trelbick-sim: " + setup.source + ", " + Plural(scenario.items.size(), "item") + "\n");
  tool_ = std::make_unique<Tool>(PlatformOfRun(), std::move(ids));
  WatchVerdicts();
  if (setup_.engine) started_ = setup_.engine->clock().WaitClock();
}

Platform ScenarioRun::PlatformOfRun() {
  if (!setup_.engine) return sim::PlatformOf(world_, *files_);
  // The page and the waits are the engine's; the window, its boxes and the files stay simulated.
  return Platform{setup_.engine->automation(),
                  setup_.engine->clock(),
                  world_.clock,
                  world_.window,
                  world_.shell,
                  world_.encoding,
                  *files_};
}

ScenarioRun::~ScenarioRun() = default;

void ScenarioRun::WatchBoxes() {
  world_.window.on_box = [this](const sim::ShownBox& box) {
    t_->Add(BoxText(box));
    // The person freed the log file (closed the program that held it) before pressing Retry.
    if (box.answer == MsgAnswer::Retry) files_->disk.Free();
    if (scenario_.end.when == EndPress::When::ViewerChecks && !end_pressed_ && box.title.empty() &&
        box.answer == MsgAnswer::OK)
      PressEnd("during the start-up checks");
  };
  world_.window.on_status = [this](const std::string& status) {
    t_->Add("status: " + status + "\n");
  };
}

void ScenarioRun::PressEnd(const std::string& when) {
  end_pressed_ = true;
  world_.clock.OnEvents([] { return true; },
                        [this, when] {
                          t_->Add("> End (" + when + ")\n");
                          world_.window.UserPress(Ctl::cmdEnd);
                        });
}

void ScenarioRun::WatchTheEnd() {
  const EndPress& end = scenario_.end;
  edge_.record().on_judging = [this, &end](const std::string& id) {
    judged_id_ = id;
    ++judged_;
    if (end.when == EndPress::When::Judging && !end_pressed_ && judged_ == end.item)
      PressEnd("item " + std::to_string(judged_) + " (" + id + "), judging");
  };
  edge_.on_moved = [this, &end] {
    if (end.when == EndPress::When::Moving && !end_pressed_ && judged_ == end.item)
      PressEnd("item " + std::to_string(judged_) + ", moving on");
  };
}

void ScenarioRun::WatchVerdicts() {
  tool_->run.on_verdict = [this](const Verdict& v) {
    std::string id = judged_id_.empty() ? edge_.shown_id() : judged_id_;
    judged_id_.clear();
    if (setup_.engine) {
      // The real page tells nothing of what the walk read: the item is the one whose file row the
      // walk read (else the one the address named then), and End comes after its verdict.
      id = EngineItemOf(tool_->run.Judged);
      verdict_at_ms_.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
      ++judged_;
      const EndPress& end = scenario_.end;
      if ((end.when == EndPress::When::Judging || end.when == EndPress::When::Moving) &&
          !end_pressed_ && judged_ == end.item)
        PressEnd(EndMoment(end));
    }
    const std::string said = v.Text();
    t_->Add("verdict: " + id + " " + said + "\n");
    verdicts_.push_back({id, said.substr(0, said.find(": ")), v.reason});
  };
}

int ScenarioRun::Run(std::ostream& out, std::ostream& err) {
  if (setup_.trace > 0) {
    tool_->form.RecordPageTransitionsOnRequest(setup_.trace);
  } else if (!tool_->form.Form_Load()) {
    t_->Add("the tool ended at start\n");
  } else {
    if (!setup_.page_ids_file.empty())
      tool_->form.ShowPageIdsFile(setup_.page_ids_file, setup_.page_ids_count);
    if (!DoActions(out, err)) return 2;
  }
  Summarize();
  out << t_->text();
  return 0;
}

bool ScenarioRun::DoActions(std::ostream& out, std::ostream& err) {
  auto& win = world_.window;
  const auto& actions = scenario_.actions;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const UserAction& action = actions[i];
    switch (action.kind) {
      case UserAction::Kind::Set:
        DoSet(action);
        break;
      case UserAction::Kind::Press:
        t_->Add("> press " + std::string(LayoutOf(action.control).name) + "\n");
        if (!win.UserPress(action.control)) Refused(action.control);
        break;
      case UserAction::Kind::Close:
        t_->Add("> close\n");
        win.UserClose();
        break;
    }
    if (win.misfit_answer) {
      const auto& entry = scenario_.answers[*win.misfit_answer];
      const sim::ShownBox& box = win.boxes.back();
      out << t_->text();
      err << setup_.source << ": answer " << *win.misfit_answer + 1 << " (\"" << entry.title
          << "\", \"" << sim::AnswerName(entry.answer) << "\") names a button that the box 「"
          << box.title << "」 (" << sim::ButtonsName(box.buttons) << ") does not have; it was "
          << "given " << sim::AnswerName(box.answer) << " and the scenario stopped there\n";
      return false;
    }
    if (win.closed && i + 1 < actions.size()) {
      const std::size_t left = actions.size() - i - 1;
      t_->Add("  (the window is closed: the " + Plural(left, "action") + " after it " +
              (left == 1 ? "is" : "are") + " not done)\n");
      break;
    }
  }
  return true;
}

void ScenarioRun::DoSet(const UserAction& action) {
  auto& win = world_.window;
  const std::string name(LayoutOf(action.control).name);
  bool set = false;
  if (const bool* checked = std::get_if<bool>(&action.value)) {
    t_->Add("> set " + name + " " + (*checked ? "true" : "false") + "\n");
    set = win.UserSetChecked(action.control, *checked);
  } else {
    const std::string& value = std::get<std::string>(action.value);
    t_->Add("> set " + name + " " + JsonQuote(value) + "\n");
    set = win.UserSetText(action.control, value);
  }
  if (set) {
    t_->set_at_[action.control] = t_->End();
  } else {
    Refused(action.control);
  }
}

// A refused action: the mark goes under the action whose control refused.
void ScenarioRun::Refused(Ctl action_control) {
  const auto& r = world_.window.refusal;
  const std::string name(r.control == Ctl::None ? "?" : LayoutOf(r.control).name);
  if (!r.left) {
    t_->Add("  (refused: " + name + " is not enabled)\n");
    return;
  }
  const auto set = t_->set_at_.find(r.control);
  const std::string why = "  (refused: " + name + " did not accept this value when the focus " +
                          "left it; the focus stays on it)\n";
  if (set != t_->set_at_.end() && r.control != action_control) {
    t_->Insert(set->second, why);
    t_->Add("  (not made: the focus could not leave " + name + ")\n");
  } else {
    t_->Add("  (refused: the focus could not leave " + name + ", whose check refused its value)\n");
  }
}

// The counts, what the scenario gave that the run never used, and the files written.
void ScenarioRun::Summarize() {
  const RunState& run = tool_->run;
  t_->Add("processed: " + std::to_string(run.ProcessedCount) +
          ", targets: " + std::to_string(run.TargetCount) +
          ", trashed: " + std::to_string(Trashed().size()) + "\n");
  for (const sim::ScriptedAnswer& entry : UnusedAnswers()) {
    t_->Add("unused answer: 「" + entry.title + "」 " + std::string(sim::AnswerName(entry.answer)) +
            (entry.text ? " (text " + JsonQuote(*entry.text) + ")" : std::string()) + "\n");
  }
  if (const auto end = UnusedEnd()) {
    t_->Add("unused end: " + *end +
            (scenario_.end.when == EndPress::When::ViewerChecks
                 ? std::string()
                 : " (the walk judged " + Plural(static_cast<std::size_t>(judged_), "item") + ")") +
            "\n");
  }
  for (const std::string& log : files_->written) t_->Add("log: " + log + "\n");
  for (const std::string& file : files_->created) {
    const bool trace = file.find(kPageTracePrefix) != std::string::npos;
    t_->Add((trace ? "page transitions: " : "page structure: ") + file + "\n");
  }
  std::ostringstream time;
  if (setup_.engine) {
    time << static_cast<double>(Elapsed(setup_.engine->clock(), started_).count()) / 1e6;
    t_->Add("real time: " + time.str() + " s\n");
    return;
  }
  time << static_cast<double>(world_.clock.NowUs()) / 1e6;
  t_->Add("virtual time: " + time.str() + " s\n");
}

std::string ScenarioRun::EngineItemOf(const JudgedPanel& judged) const {
  const std::string& row = judged.file_name;
  for (const sim::SimItem& item : scenario_.items) {
    const std::string& file = item.file_name;
    if (!file.empty() && row.size() >= file.size() &&
        row.compare(row.size() - file.size(), file.size(), file) == 0)
      return item.id;
  }
  return judged.key;
}

std::vector<std::string> ScenarioRun::Trashed() const {
  if (!setup_.engine) return edge_.trashed();
  std::vector<std::string> out;
  for (const auto& deletion : setup_.engine->Deletions()) out.push_back(deletion.id);
  return out;
}

std::vector<sim::TrashPress> ScenarioRun::TrashPresses() const {
  if (!setup_.engine) return edge_.record().trash_presses();
  std::vector<sim::TrashPress> out;
  for (const auto& deletion : setup_.engine->Deletions()) {
    std::string judged;
    for (std::size_t i = 0; i < verdicts_.size() && i < verdict_at_ms_.size(); ++i) {
      if (verdict_at_ms_[i] <= deletion.at_ms) judged = verdicts_[i].id;
    }
    out.push_back({deletion.id, judged, deletion.address});
  }
  return out;
}

std::vector<sim::ScriptedAnswer> ScenarioRun::UnusedAnswers() const {
  std::vector<sim::ScriptedAnswer> unused;
  for (const sim::ScriptedAnswer& entry : world_.window.answers()) {
    if (!entry.used) unused.push_back(entry);
  }
  return unused;
}

std::optional<std::string> ScenarioRun::UnusedEnd() const {
  if (scenario_.end.when == EndPress::When::Never || end_pressed_) return std::nullopt;
  return EndMoment(scenario_.end);
}

std::string ScenarioRun::Report() {
  return simcmd::Report(world_.window, &tool_->run, Trashed(), TrashPresses(), files_->written,
                        files_->created, UnusedAnswers(), verdicts_, UnusedEnd(), &tool_->calls);
}

}  // namespace trel::simcmd
