// The report of a run on a simulated window, as JSON: the messages, the status texts, the counts,
// what went to the trash, the logs, the page structure files and the controls at the end.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/sim_edge.h"
#include "sim/sim_window.h"
#include "uia/counting_automation.h"
#include "walk/run_state.h"

namespace trel::simcmd {

// An item's verdict as the report lists it.
struct ReportedVerdict {
  std::string id;
  std::string verdict;  // 対象, 対象外, 判定不能 or 範囲外
  std::string reason;
};

// `run` may be null (the tool never started). `unused_end` says when End was to be pressed, if it
// never was (the key is left out otherwise). `calls`, when given, are the calls the tool made
// through the automation interface.
std::string Report(sim::SimWindow& window, const RunState* run,
                   const std::vector<std::string>& trashed,
                   const std::vector<sim::TrashPress>& presses,
                   const std::vector<std::string>& logs, const std::vector<std::string>& page_dumps,
                   const std::vector<sim::ScriptedAnswer>& unused_answers = {},
                   const std::vector<ReportedVerdict>& verdicts = {},
                   const std::optional<std::string>& unused_end = std::nullopt,
                   const uia::AutomationCalls* calls = nullptr);

// The calls as the report gives them: {"total": N, "per_item": X, "by_kind": {...}}, per item
// over the items processed (the total when none was).
std::string AutomationCallsJson(const uia::AutomationCalls& calls, int64_t items);

}  // namespace trel::simcmd
