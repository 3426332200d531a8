// A node of the tree the backend presents: a level of Edge's frame, or an accessible of the page;
// its properties, its children and its place in the control view.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "atspi/accessible.h"
#include "atspi/page_connection.h"

namespace trel::atspi {

struct PageNode {
  int level = kAccessibleLevel;
  AccessibleRef accessible;  // set for kAccessibleLevel only
};

// Reads the properties of one node, keeping what it read (one read of the role and of the
// attributes serves every property that needs them).
class NodeReader {
 public:
  NodeReader(PageConnection& connection, const PageNode& node)
      : connection_(connection), node_(node) {
    connection_.Looked();
  }
  uia::Result<uia::PropertyValue> Read(int32_t property_id);
  uia::Result<AtspiRole> Role();

 private:
  uia::Result<uia::PropertyValue> ReadFrame(int32_t property_id);
  uia::Result<std::string> Attribute(const char* key);

  PageConnection& connection_;
  const PageNode& node_;
  std::optional<uia::Result<AtspiRole>> role_;
  std::optional<uia::Result<std::map<std::string, std::string>>> attributes_;
};

// The node's children in tree order.
uia::Result<std::vector<PageNode>> ChildrenOf(PageConnection& connection, const PageNode& node);
// Whether UI Automation's control view shows the node: not the text inside a button, heading,
// link or list item, nor a nameless generic container.
bool InControlView(PageConnection& connection, const PageNode& node);
// The node after this one under the same parent in the control view; none at the end, and none
// for the frame's levels and the page document, which stand alone.
uia::Result<std::optional<PageNode>> NextInControlView(PageConnection& connection,
                                                       const PageNode& node);

}  // namespace trel::atspi
