#include "sim/sim_world.h"

namespace trel::sim {

SimWorld::SimWorld(DateTime now, std::string documents, std::string user, bool real_time)
    : clock(now, real_time), tree(clock), shell(std::move(documents), std::move(user)) {}

SimEdge& SimWorld::OpenEdge(SimBrowser browser, std::vector<SimItem> items) {
  edge = std::make_unique<SimEdge>(tree, std::move(browser), std::move(items));
  return *edge;
}

}  // namespace trel::sim
