// A scenario's page as the viewer page in a real browser engine shows it: one JSON document with
// the identifiers in use, the items in viewer order with their info lists, their faults' timings
// and the browser's options.
#pragma once

#include <string>
#include <vector>

#include "sim/sim_edge.h"
#include "sim_command/scenario.h"

namespace trel::engine {

// The elements of an item's info list, as the simulated page builds them for that item.
std::vector<sim::SimRow> InfoListRows(const sim::SimItem& item, const page::PageIds& ids);

// The page model of a scenario (UTF-8 JSON):
// {"ids": {KEY: TEXT}, "browser": {...}, "page_elements": null or [ELEMENT],
//  "left_title": TEXT, "items": [{"id", "kind", "title", "address", "rows": [ELEMENT],
//  "faults": {...}}]}
// An ELEMENT is {"type", "name", "class", "automation_id", "enabled", "children": [ELEMENT]}.
std::string PageModelJson(const simcmd::Scenario& scenario);

}  // namespace trel::engine
