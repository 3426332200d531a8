// The tool with a simulated Edge, checked and prepared up to the first item's info list.
#pragma once

#include "tool_fixture.h"
#include "walk/viewer_checks.h"
#include "walk/walk_items.h"

namespace trel::test {

class ViewerFixture : public ToolFixture {
 protected:
  void Open(std::vector<sim::SimItem> items, sim::SimBrowser browser = {}) {
    world.OpenEdge(std::move(browser), std::move(items));
    Start();
  }
  WalkContext& walk() { return tool->walk; }
  sim::SimEdge& edge() { return *world.edge; }
  // A start-up check's outcome as the window tells it: true when it passed; else its failure is
  // shown.
  bool Passes(const std::optional<Failure>& failure) {
    if (failure) ShowFailure(walk(), *failure);
    return !failure;
  }
  // Both start-up checks and the info list of the item shown.
  bool Prepare() {
    return Passes(CheckActivePhotosPage(walk())) && Passes(PrepareViewer(walk())) &&
           LocateInfoList(walk());
  }
};

}  // namespace trel::test
