// A node of the tree the backend presents: a level of Edge's frame, or an accessible of the page;
// its properties, its children and its place in the control view.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "atspi/accessible.h"
#include "atspi/page_connection.h"
#include "uia/snapshot.h"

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

// How deep below its start a search (and a snapshot) goes: the page is far shallower.
inline constexpr int kSearchDepth = 200;

// The node's children in tree order.
uia::Result<std::vector<PageNode>> ChildrenOf(PageConnection& connection, const PageNode& node);
// Whether UI Automation's control view shows the node: not the text inside a button, heading,
// link or list item, nor a nameless generic container.
bool InControlView(PageConnection& connection, const PageNode& node);
// The same rule on what is known of a page node: its role, its parent's role (asked only for a
// text; none when it has no parent that answers) and, asked only for a section, whether it has a
// role of its own or a name.
bool ShownInControlView(AtspiRole role,
                        const std::function<std::optional<AtspiRole>()>& parent_role,
                        const std::function<bool()>& named_section);
// The role of the accessible's parent; none when it has none or the parent does not answer.
std::optional<AtspiRole> ParentRole(AtspiAccessible* accessible);
// The node after this one under the same parent in the control view; none at the end, and none
// for the frame's levels and the page document, which stand alone.
uia::Result<std::optional<PageNode>> NextInControlView(PageConnection& connection,
                                                       const PageNode& node);

// One node as a snapshot holds it (its live element left for the caller to set), with the role
// that was read (none when the node did not answer).
struct WholeNode {
  uia::SnapshotNode read;
  std::optional<AtspiRole> role;
};
// Every property a look reads of the node, each read once: the role, the name, the object
// attributes, the states, the first action and, for the page document, its address; nothing more
// once the node turns out to be gone. What the single calls of the element interface would
// answer, the control view's rule included (`parent_role` as for ShownInControlView).
WholeNode ReadWhole(PageConnection& connection, const PageNode& node,
                    const std::function<std::optional<AtspiRole>()>& parent_role);

// What a look asks of one accessible of the page, answered: its role, name, object attributes,
// states (as the bus gives them, a bit a state; none when none came), first action and, for the
// page document, its address. A part not asked or not answered stays a failure.
struct NodeAnswers {
  uia::Result<AtspiRole> role{uia::kEFail, ATSPI_ROLE_INVALID};
  uia::Result<std::string> name{uia::kEFail, {}};
  uia::Result<std::map<std::string, std::string>> attributes{uia::kEFail, {}};
  std::optional<std::vector<uint32_t>> states;
  uia::Result<std::string> action{uia::kEFail, {}};
  uia::Result<std::string> address{uia::kEFail, {}};
};
// The answers of many accessibles, every question sent before the first answer is awaited; each
// as single calls would answer it.
std::vector<NodeAnswers> AskAll(PageConnection& connection,
                                const std::vector<AtspiAccessible*>& accessibles);
// The node as a snapshot holds it, from its answers.
WholeNode WholeFromAnswers(PageConnection& connection, const PageNode& node,
                           const NodeAnswers& answers,
                           const std::function<std::optional<AtspiRole>()>& parent_role);

}  // namespace trel::atspi
