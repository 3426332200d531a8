// The simulated browser's change events: told by comparing what a look at the watched subtree
// would show with what it showed when last asked, as a browser derives its accessibility events
// from its tree's updates.
#pragma once

#include "sim/sim_tree.h"

namespace trel::sim {

// A watch on `root`'s subtree in `tree`: a change is told when anything a look reads there
// differs from the last time it was asked (what is present, each element's names, ids, name read,
// enabled and Invoke state), and whenever a scripted failure of the tree's searches is pending
// (a page rebuilding tells of its changes).
uia::ChangeWatchRef WatchSimChanges(SimTree& tree, SimNodeRef root);

}  // namespace trel::sim
