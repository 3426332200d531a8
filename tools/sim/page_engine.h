// A real browser engine that shows a scenario's page in place of the simulated one: the tool reads
// it through its automation backend and waits on a real clock, while the window, the boxes and
// the files stay the simulated ones.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/clock.h"
#include "edge/page_ids.h"
#include "sim_command/scenario.h"
#include "uia/automation.h"

namespace trel::simcmd {

class PageEngine {
 public:
  virtual ~PageEngine() = default;
  PageEngine(const PageEngine&) = delete;
  PageEngine& operator=(const PageEngine&) = delete;

 protected:
  PageEngine() = default;

 public:
  virtual uia::AutomationFactory& automation() = 0;
  virtual Clock& clock() = 0;
  // What the page has moved to the trash so far, in order, with the wall-clock time of each
  // deletion (milliseconds since 1970).
  struct Deletion {
    std::string id;
    int64_t at_ms = 0;
    std::optional<std::string> address;
  };
  virtual std::vector<Deletion> Deletions() = 0;
};

// Starts an engine on a scenario's page; null, with one line on `err`, when it cannot.
using PageEngineStarter = std::function<std::unique_ptr<PageEngine>(
    const Scenario& scenario, const page::PageIds& ids, std::ostream& err)>;

}  // namespace trel::simcmd
