#include "chromium_engine.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

#include "atspi/atspi_automation.h"
#include "common/json.h"
#include "engine_processes.h"
#include "linux/linux_clock.h"
#include "page_model.h"
#include "page_server_command.h"

namespace trel::engine {
namespace {

using namespace std::chrono_literals;

atspi::EdgeFrame FrameOf(const page::PageIds& ids) {
  atspi::EdgeFrame frame;
  frame.window_class = ids.edge_window_class;
  frame.view_classes = {ids.edge_root_view_class,          ids.edge_non_client_view_class,
                        ids.edge_frame_view_class,         ids.edge_browser_view_class,
                        ids.edge_sidebar_split_view_class, "ContentsWebView"};
  frame.document_automation_id = ids.edge_document_automation_id;
  return frame;
}

// Real waits, and the local time running on from the scenario's "now" (the real one without it),
// so that the log and the judging of a date without a year read as on the simulated page.
class ScenarioClock final : public Clock {
 public:
  explicit ScenarioClock(std::optional<DateTime> start) : start_(start) {}
  WaitTime WaitClock() override { return real_.WaitClock(); }
  void Sleep(std::chrono::milliseconds duration) override { real_.Sleep(duration); }
  // The scenario's "now" is the moment the page is ready.
  void Begin() { began_ = real_.WaitClock(); }
  DateTime LocalNow() override {
    if (!start_) return real_.LocalNow();
    return AddSeconds(*start_, Elapsed(real_, began_).count() / 1'000'000);
  }

 private:
  linux_platform::LinuxClock real_;
  std::optional<DateTime> start_;
  WaitTime began_ = real_.WaitClock();
};

class ChromiumEngine final : public simcmd::PageEngine {
 public:
  ChromiumEngine(EngineSetup setup, const page::PageIds& ids, std::optional<DateTime> now)
      : processes_(std::move(setup)), factory_(FrameOf(ids)), clock_(now) {}

  bool Start(std::ostream& err) {
    std::string error;
    if (!processes_.Start(error)) {
      err << "trelbick-sim: " << error << "\n";
      return false;
    }
    if (!WaitForPage(30s)) {
      err << "trelbick-sim: the page did not show on the accessibility bus within 30 s (see "
          << processes_.run_folder() << ")\n";
      return false;
    }
    clock_.Begin();
    // The page's clock stands until the tool's first look at the page, which its run's start-up
    // checks make once the preparation box is answered; the simulated page's starts there too.
    factory_.OnLook([this] {
      if (run_began_) return;
      run_began_ = true;
      processes_.RunBegins();
    });
    return true;
  }

  uia::AutomationFactory& automation() override { return factory_; }
  Clock& clock() override { return clock_; }
  std::vector<Deletion> Deletions() override {
    ConfirmRecord(15s);
    return ReadDeletionRecord(ReadText(processes_.record_path()));
  }

 private:
  static std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // A deletion's record travels to the server by a request of its own, which may still be on its
  // way when the run ends: waits until the server holds every record the page has made by now.
  void ConfirmRecord(std::chrono::milliseconds limit) {
    const int round = ++flush_round_;
    processes_.AskFlush(round);
    const WaitTime until = clock_.WaitClock() + limit;
    FlushAnswer answer = FlushAnswer::NotYet;
    while (answer == FlushAnswer::NotYet && clock_.WaitClock() < until) {
      clock_.Sleep(5ms);
      answer = ReadFlushAnswer(ReadText(processes_.flushed_path()), round);
    }
    if (answer == FlushAnswer::Complete) return;
    std::cerr << "trelbick-sim: the page's record of deletions was not confirmed "
              << (answer == FlushAnswer::NotYet
                      ? "within " + std::to_string(limit.count() / 1000) + " s"
                      : "whole")
              << "; the trash lists the deletions that arrived\n";
  }

  // The page's document is on the bus with content in it.
  bool WaitForPage(std::chrono::milliseconds limit) {
    auto automation = factory_.Create();
    if (!automation.ok()) return false;
    auto desktop = automation.value->ElementFromDesktopHandle();
    auto is_document =
        automation.value->CreatePropertyCondition(uia::kControlTypePropertyId, uia::kDocument);
    auto anything = automation.value->CreateTrueCondition();
    const WaitTime until = clock_.WaitClock() + limit;
    while (clock_.WaitClock() < until) {
      auto document = desktop.value->FindFirst(uia::TreeScope::Subtree, is_document.value);
      if (document.ok() && document.value) {
        auto child = document.value->FindFirst(uia::TreeScope::Children, anything.value);
        if (child.ok() && child.value) return true;
      }
      clock_.Sleep(100ms);
    }
    return false;
  }

  EngineProcesses processes_;
  atspi::AtspiAutomationFactory factory_;
  bool run_began_ = false;
  int flush_round_ = 0;
  ScenarioClock clock_;
};

}  // namespace

std::vector<simcmd::PageEngine::Deletion> ReadDeletionRecord(const std::string& text) {
  std::vector<std::pair<std::optional<double>, simcmd::PageEngine::Deletion>> read;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    JsonError error;
    auto value = ParseJson(line, error);
    if (!value || value->type != JsonValue::Type::Object) continue;
    auto member = [&](const char* key, JsonValue::Type type) -> const JsonValue* {
      for (const JsonValue& m : value->members) {
        if (m.key == key && m.type == type) return &m;
      }
      return nullptr;
    };
    const JsonValue* id = member("trashed", JsonValue::Type::String);
    if (!id) continue;
    simcmd::PageEngine::Deletion deletion{id->text, std::numeric_limits<int64_t>::max(),
                                          std::nullopt};
    if (const JsonValue* wall = member("wall_ms", JsonValue::Type::Number))
      deletion.at_ms = static_cast<int64_t>(wall->number);
    if (const JsonValue* address = member("address", JsonValue::Type::String))
      deletion.address = address->text;
    const JsonValue* seq = member("seq", JsonValue::Type::Number);
    read.emplace_back(seq ? std::optional<double>(seq->number) : std::nullopt, std::move(deletion));
  }
  // The requests may arrive in another order than the page made them.
  if (std::all_of(read.begin(), read.end(), [](const auto& r) { return r.first.has_value(); })) {
    std::stable_sort(read.begin(), read.end(),
                     [](const auto& a, const auto& b) { return *a.first < *b.first; });
  }
  std::vector<simcmd::PageEngine::Deletion> out;
  for (auto& r : read) out.push_back(std::move(r.second));
  return out;
}

FlushAnswer ReadFlushAnswer(const std::string& text, int round) {
  std::istringstream in(text);
  long long answered = 0, made = 0, held = 0;
  if (!(in >> answered >> made >> held) || answered != round) return FlushAnswer::NotYet;
  return held >= made ? FlushAnswer::Complete : FlushAnswer::Incomplete;
}

std::unique_ptr<simcmd::PageEngine> StartChromiumEngine(
    const simcmd::Scenario& scenario, const page::PageIds& ids, const std::string& page_server,
    std::ostream& err, const std::vector<std::string>& server_options) {
  EngineSetup setup;
  setup.run_base = std::filesystem::temp_directory_path().string();
  setup.server_command = PageServerCommand(page_server, server_options);
  setup.model_json = PageModelJson(scenario);
  const sim::SimItem* first = scenario.items.empty() ? nullptr : &scenario.items.front();
  setup.first_address = !first           ? std::string("https://photos.google.com/")
                        : first->address ? *first->address
                                         : "https://photos.google.com/photo/" + first->id;
  auto engine = std::make_unique<ChromiumEngine>(std::move(setup), ids, scenario.now);
  if (!engine->Start(err)) return nullptr;
  return engine;
}

}  // namespace trel::engine
