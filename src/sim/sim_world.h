// The simulated backends together: clock, tree, Edge with a library, window, shell, files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/sim_clock.h"
#include "sim/sim_edge.h"
#include "sim/sim_shell.h"
#include "sim/sim_text.h"
#include "sim/sim_tree.h"
#include "sim/sim_window.h"

namespace trel::sim {

class SimWorld {
 public:
  SimWorld(DateTime now, std::string documents, std::string user = "taro", bool real_time = false);

  // Opens Edge on a library (the first item is the one open).
  SimEdge& OpenEdge(SimBrowser browser, std::vector<SimItem> items);

  SimClock clock;
  SimTree tree;
  SimWindow window;
  SimShell shell;
  Cp932Encoding encoding;
  LocalFiles files;
  std::unique_ptr<SimEdge> edge;
};

}  // namespace trel::sim
