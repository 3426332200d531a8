// The scenario's viewer page in headless Chromium, read through AT-SPI: the engine that
// `trelbick-sim --engine chromium` runs the tool on.
#pragma once

#include <memory>
#include <ostream>

#include "sim_command/page_engine.h"

namespace trel::engine {

// Starts the page server and Chromium on the scenario's page model and waits until the page is on
// the accessibility bus; null, with one line on `err`, when something is missing or does not
// start. `page_server` is the page server script, `server_options` more of its options. The
// engine's Deletions() are the page's record once the page and the server have confirmed every
// record the page made by then (a line on standard error when they do not within 15 s).
std::unique_ptr<simcmd::PageEngine> StartChromiumEngine(
    const simcmd::Scenario& scenario, const page::PageIds& ids, const std::string& page_server,
    std::ostream& err, const std::vector<std::string>& server_options = {});

// The deletions of a page's record (one JSON object a line: "trashed", "t_ms", and "seq",
// "wall_ms" and "address" when the page gives them), in the order of their "seq" when every one
// has it, else in the record's order; lines that cannot be read are left out.
std::vector<simcmd::PageEngine::Deletion> ReadDeletionRecord(const std::string& text);

// The server's confirmation of a flush, "ROUND MADE HELD": whether it is of round `round` and the
// server held every record the page had made.
enum class FlushAnswer { NotYet, Complete, Incomplete };
FlushAnswer ReadFlushAnswer(const std::string& text, int round);

}  // namespace trel::engine
