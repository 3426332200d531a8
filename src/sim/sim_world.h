// The whole tool on simulated backends: clock, tree, Edge with a library, window, shell, files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/tool.h"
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
  // Starts the tool (Form_Load); false when it ended at once.
  bool StartTool();

  Platform platform();

  SimClock clock;
  SimTree tree;
  SimWindow window;
  SimShell shell;
  Cp932Encoding encoding;
  LocalFiles files;
  std::unique_ptr<SimEdge> edge;
  std::unique_ptr<Tool> tool;
};

}  // namespace trel::sim
