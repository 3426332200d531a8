#include "sim_command/report.h"

#include <iomanip>
#include <sstream>

#include "common/json.h"
#include "window/form_layout.h"

namespace trel::simcmd {

std::string Report(sim::SimWindow& w, const RunState* run, const std::vector<std::string>& trashed,
                   const std::vector<sim::TrashPress>& presses,
                   const std::vector<std::string>& logs, const std::vector<std::string>& page_dumps,
                   const std::vector<sim::ScriptedAnswer>& unused_answers,
                   const std::vector<ReportedVerdict>& verdicts,
                   const std::optional<std::string>& unused_end,
                   const uia::AutomationCalls* calls) {
  std::ostringstream r;
  r << "{\n  \"messages\": [";
  for (std::size_t i = 0; i < w.boxes.size(); ++i) {
    const auto& b = w.boxes[i];
    r << (i ? "," : "") << "\n    {\"title\": " << JsonQuote(b.title)
      << ", \"text\": " << JsonQuote(b.text) << ", \"buttons\": \"" << sim::ButtonsName(b.buttons)
      << "\", \"icon\": \"" << sim::IconName(b.icon) << "\", \"default\": \""
      << sim::AnswerName(b.default_answer) << "\", \"answer\": \"" << sim::AnswerName(b.answer)
      << "\"}";
  }
  r << "\n  ],\n  \"status\": " << JsonQuote(w.Text(Ctl::txtMsg)) << ",\n  \"statuses\": [";
  for (std::size_t i = 0; i < w.statuses.size(); ++i)
    r << (i ? ", " : "") << JsonQuote(w.statuses[i]);
  r << "],\n  \"processed\": " << (run ? run->ProcessedCount : 0)
    << ",\n  \"targets\": " << (run ? run->TargetCount : 0) << ",\n  \"address_checks\": "
    << (run && run->Address == AddressMode::ItemKey ? "true" : "false")
    << ",\n  \"dialog_panel_check\": " << (!run || run->DialogPanelCheck ? "true" : "false")
    << ",\n  \"trashed\": [";
  for (std::size_t i = 0; i < trashed.size(); ++i) r << (i ? ", " : "") << JsonQuote(trashed[i]);
  r << "],\n  \"verdicts\": [";
  for (std::size_t i = 0; i < verdicts.size(); ++i)
    r << (i ? "," : "") << "\n    {\"id\": " << JsonQuote(verdicts[i].id)
      << ", \"verdict\": " << JsonQuote(verdicts[i].verdict)
      << ", \"reason\": " << JsonQuote(verdicts[i].reason) << "}";
  r << (verdicts.empty() ? "" : "\n  ") << "],\n  \"trash_presses\": [";
  for (std::size_t i = 0; i < presses.size(); ++i)
    r << (i ? ", " : "") << "{\"trashed\": " << JsonQuote(presses[i].trashed)
      << ", \"judged\": " << JsonQuote(presses[i].judged) << ", \"address\": "
      << (presses[i].address ? JsonQuote(*presses[i].address) : std::string("null")) << "}";
  r << "],\n  \"logs\": [";
  for (std::size_t i = 0; i < logs.size(); ++i) r << (i ? ", " : "") << JsonQuote(logs[i]);
  r << "],\n  \"page_dumps\": [";
  for (std::size_t i = 0; i < page_dumps.size(); ++i)
    r << (i ? ", " : "") << JsonQuote(page_dumps[i]);
  r << "],\n  \"unused_answers\": [";
  for (std::size_t i = 0; i < unused_answers.size(); ++i) {
    const auto& a = unused_answers[i];
    r << (i ? ", " : "") << "{\"title\": " << JsonQuote(a.title) << ", \"answer\": \""
      << sim::AnswerName(a.answer) << "\"";
    if (a.text) r << ", \"text\": " << JsonQuote(*a.text);
    r << "}";
  }
  r << "],";
  if (calls)
    r << "\n  \"automation_calls\": " << AutomationCallsJson(*calls, run ? run->ProcessedCount : 0)
      << ",";
  if (unused_end) r << "\n  \"unused_end\": " << JsonQuote(*unused_end) << ",";
  r << "\n  \"controls\": {";
  bool first = true;
  for (const ControlLayout& layout : FormControls()) {
    if (layout.kind != CtlKind::CheckBox && layout.kind != CtlKind::TextBox) continue;
    r << (first ? "\n    " : ",\n    ") << JsonQuote(layout.name) << ": ";
    if (layout.kind == CtlKind::CheckBox) {
      r << (w.Checked(layout.id) ? "true" : "false");
    } else {
      r << JsonQuote(w.Text(layout.id));
    }
    first = false;
  }
  const Ctl focus = w.Focus();
  r << "\n  },\n  \"focus\": " << JsonQuote(focus == Ctl::None ? "" : LayoutOf(focus).name)
    << "\n}\n";
  return r.str();
}

std::string AutomationCallsJson(const uia::AutomationCalls& calls, int64_t items) {
  std::ostringstream r;
  const double per_item =
      static_cast<double>(calls.total) / static_cast<double>(items > 0 ? items : 1);
  r << "{\"total\": " << calls.total << ", \"per_item\": " << std::fixed << std::setprecision(1)
    << per_item << ", \"by_kind\": {";
  bool first = true;
  for (const auto& [kind, count] : calls.by_kind) {
    r << (first ? "" : ", ") << JsonQuote(kind) << ": " << count;
    first = false;
  }
  r << "}}";
  return r.str();
}

}  // namespace trel::simcmd
