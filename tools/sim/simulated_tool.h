// The tool assembled on the simulated backends, as trelbick.exe assembles it on Windows': for the
// simulator command, the benchmark and the tests.
#pragma once

#include <memory>

#include "app/tool.h"
#include "sim/sim_world.h"

namespace trel::sim {

// The world's services as the tool's platform; `files` in place of the world's own when given.
inline Platform PlatformOf(SimWorld& world, FileAppender& files) {
  return Platform{world.tree.factory(), world.clock,    world.clock, world.window,
                  world.shell,          world.encoding, files};
}
inline Platform PlatformOf(SimWorld& world) {
  return PlatformOf(world, world.files);
}

// The tool on the world's backends, not started yet (its Form_Load is the caller's).
inline std::unique_ptr<Tool> AssembleTool(SimWorld& world, page::PageIds ids = {}) {
  return std::make_unique<Tool>(PlatformOf(world), std::move(ids));
}

}  // namespace trel::sim
