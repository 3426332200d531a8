// The scenario's viewer page in headless Chromium, read through AT-SPI: the engine that
// `trelbick-sim --engine chromium` runs the tool on.
#pragma once

#include <memory>
#include <ostream>

#include "page_engine.h"

namespace trel::engine {

// Starts the page server and Chromium on the scenario's page model and waits until the page is on
// the accessibility bus; null, with one line on `err`, when something is missing or does not
// start. `page_server` is the page server script.
std::unique_ptr<simcmd::PageEngine> StartChromiumEngine(const simcmd::Scenario& scenario,
                                                        const page::PageIds& ids,
                                                        const std::string& page_server,
                                                        std::ostream& err);

// The deletions of a page's record (one JSON object a line: "trashed", "t_ms", and "wall_ms" and
// "address" when the page gives them); lines that cannot be read are left out.
std::vector<simcmd::PageEngine::Deletion> ReadDeletionRecord(const std::string& text);

}  // namespace trel::engine
