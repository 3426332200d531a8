#include "atspi/page_node.h"

#include <algorithm>
#include <cstring>

#include "atspi/bus_questions.h"
#include "atspi/role_control_type.h"

namespace trel::atspi {
namespace {

constexpr const char* kDesktopName = "デスクトップ 1";

bool IsTextRole(AtspiRole role) {
  return role == ATSPI_ROLE_STATIC || role == ATSPI_ROLE_TEXT;
}

// Roles whose name comes from their text, which UI Automation's control view then leaves out.
bool NamesFromText(AtspiRole role) {
  return role == ATSPI_ROLE_PUSH_BUTTON || role == ATSPI_ROLE_HEADING || role == ATSPI_ROLE_LINK ||
         role == ATSPI_ROLE_LIST_ITEM || role == ATSPI_ROLE_STATIC ||
         role == ATSPI_ROLE_TOGGLE_BUTTON || role == ATSPI_ROLE_MENU_ITEM;
}

// Reads whether a section whose role was just read is shown: it has a role of its own or a name.
// A node gone since then answers neither, as a nameless section does.
bool ReadsAsNamedSection(AtspiAccessible* accessible) {
  auto attributes = AttributesOf(accessible);
  if (attributes.ok() && attributes.value.count("xml-roles") > 0) return true;
  auto name = NameRead(accessible);
  return name.ok() && !name.value.empty();
}

// The same node: libatspi keeps one object a path, and the path names the node.
bool SameObject(AtspiAccessible* a, AtspiAccessible* b) {
  if (a == b) return true;
  const char* pa = ATSPI_OBJECT(a)->path;
  const char* pb = ATSPI_OBJECT(b)->path;
  return pa && pb && std::strcmp(pa, pb) == 0 && ATSPI_OBJECT(a)->app == ATSPI_OBJECT(b)->app;
}

}  // namespace

uia::Result<AtspiRole> NodeReader::Role() {
  if (!role_) role_ = RoleOf(node_.accessible.get());
  return *role_;
}

uia::Result<std::string> NodeReader::Attribute(const char* key) {
  if (!attributes_) attributes_ = AttributesOf(node_.accessible.get());
  if (!attributes_->ok()) return {attributes_->status, {}};
  auto it = attributes_->value.find(key);
  return {uia::kOk, it == attributes_->value.end() ? std::string() : it->second};
}

uia::Result<uia::PropertyValue> NodeReader::ReadFrame(int32_t property_id) {
  const EdgeFrame& frame = connection_.frame();
  const int level = node_.level;
  switch (property_id) {
    case uia::kControlTypePropertyId:
      return {uia::kOk, level == kWindowLevel ? uia::kWindow : uia::kPane};
    case uia::kNamePropertyId: {
      if (level == kDesktopLevel) return {uia::kOk, std::string(kDesktopName)};
      if (level != kWindowLevel) return {uia::kOk, std::string()};
      AccessibleRef document = connection_.Document();
      std::string title;
      if (document) {
        auto name = NameOf(document.get());
        if (name.ok()) title = name.value;
      }
      return {uia::kOk, title + frame.window_title_suffix};
    }
    case uia::kClassNamePropertyId:
      if (level == kWindowLevel) return {uia::kOk, frame.window_class};
      if (level >= kFirstViewLevel)
        return {uia::kOk, frame.view_classes[static_cast<std::size_t>(level - kFirstViewLevel)]};
      return {uia::kOk, std::string("#32769")};
    case uia::kAutomationIdPropertyId:
      return {uia::kOk, std::string()};
    case uia::kIsInvokePatternAvailablePropertyId:
      return {uia::kOk, false};
    case uia::kWindowVisualStatePropertyId:
      if (level == kWindowLevel) return {uia::kOk, uia::kWindowVisualStateNormal};
      return {uia::kOk, std::monostate{}};
    default:
      return {uia::kOk, std::monostate{}};
  }
}

uia::Result<uia::PropertyValue> NodeReader::Read(int32_t property_id) {
  if (node_.level != kAccessibleLevel) return ReadFrame(property_id);
  AtspiAccessible* accessible = node_.accessible.get();
  auto text = [](uia::Result<std::string> r) {
    return uia::Result<uia::PropertyValue>{r.status, std::move(r.value)};
  };
  // The name tells by itself whether the node is still there, unless it is empty.
  if (property_id == uia::kNamePropertyId) return text(NameOf(accessible));
  auto role = Role();
  if (!role.ok()) return {role.status, {}};
  const bool document = connection_.IsDocument(accessible);
  switch (property_id) {
    case uia::kControlTypePropertyId:
      return {uia::kOk, ControlTypeOfRole(role.value)};
    case uia::kClassNamePropertyId:
      if (document) return {uia::kOk, std::string()};
      return text(Attribute("class"));
    case uia::kAutomationIdPropertyId:
      if (document) return {uia::kOk, connection_.frame().document_automation_id};
      return text(Attribute("id"));
    case uia::kIsInvokePatternAvailablePropertyId: {
      auto action = FirstActionName(accessible);
      return {action.status, action.ok() && IsInvokeAction(action.value)};
    }
    case uia::kValueValuePropertyId:
      if (!document) return {uia::kOk, std::monostate{}};
      return text(DocumentAttribute(accessible, "URI"));
    default:
      return {uia::kOk, std::monostate{}};
  }
}

uia::Result<std::vector<PageNode>> ChildrenOf(PageConnection& connection, const PageNode& node) {
  connection.Looked();
  std::vector<PageNode> out;
  if (node.level == kLastViewLevel) {
    AccessibleRef document = connection.Document();
    if (document) out.push_back({kAccessibleLevel, std::move(document)});
    return {uia::kOk, std::move(out)};
  }
  if (node.level != kAccessibleLevel) {
    out.push_back({node.level + 1, {}});
    return {uia::kOk, std::move(out)};
  }
  auto children = ChildrenOf(node.accessible.get());
  if (!children.ok()) return {children.status, {}};
  for (AccessibleRef& child : children.value) out.push_back({kAccessibleLevel, std::move(child)});
  return {uia::kOk, std::move(out)};
}

bool ShownInControlView(AtspiRole role,
                        const std::function<std::optional<AtspiRole>()>& parent_role,
                        const std::function<bool()>& named_section) {
  if (IsTextRole(role)) {
    const std::optional<AtspiRole> parent = parent_role();
    return !(parent && NamesFromText(*parent));
  }
  if (role != ATSPI_ROLE_SECTION) return true;
  return named_section();
}

std::optional<AtspiRole> ParentRole(AtspiAccessible* accessible) {
  auto parent = ParentOf(accessible);
  if (!parent.ok() || !parent.value) return std::nullopt;
  auto role = RoleOf(parent.value.get());
  if (!role.ok()) return std::nullopt;
  return role.value;
}

bool InControlView(PageConnection& connection, const PageNode& node) {
  if (node.level != kAccessibleLevel) return true;
  NodeReader reader(connection, node);
  auto role = reader.Role();
  if (!role.ok()) return false;
  AtspiAccessible* accessible = node.accessible.get();
  return ShownInControlView(
      role.value, [&] { return ParentRole(accessible); },
      [&] { return ReadsAsNamedSection(accessible); });
}

uia::Result<std::optional<PageNode>> NextInControlView(PageConnection& connection,
                                                       const PageNode& node) {
  connection.Looked();
  if (node.level != kAccessibleLevel || connection.IsDocument(node.accessible.get()))
    return {uia::kOk, std::nullopt};
  AtspiAccessible* accessible = node.accessible.get();
  auto role = RoleOf(accessible);
  if (!role.ok()) return {role.status, std::nullopt};
  auto parent = ParentOf(accessible);
  if (!parent.ok()) return {parent.status, std::nullopt};
  if (!parent.value) return {uia::kOk, std::nullopt};
  // The siblings come in one call, and the node is found among them by its object: its index is
  // asked only when the list no longer holds it.
  auto siblings = ChildrenOf(parent.value.get());
  if (!siblings.ok()) return {siblings.status, std::nullopt};
  std::size_t at = 0;
  while (at < siblings.value.size() && !SameObject(siblings.value[at].get(), accessible)) ++at;
  if (at == siblings.value.size()) {
    auto index = IndexInParent(accessible);
    if (!index.ok()) return {index.status, std::nullopt};
    if (index.value < 0) return {uia::kOk, std::nullopt};
    at = static_cast<std::size_t>(index.value);
  }
  // The siblings share their parent, whose role is read once, and only for a text.
  std::optional<std::optional<AtspiRole>> parent_role;
  auto shared_parent_role = [&] {
    if (!parent_role) {
      auto read = RoleOf(parent.value.get());
      parent_role = read.ok() ? std::optional<AtspiRole>(read.value) : std::nullopt;
    }
    return *parent_role;
  };
  for (std::size_t i = at + 1; i < siblings.value.size(); ++i) {
    AtspiAccessible* sibling = siblings.value[i].get();
    auto sibling_role = RoleOf(sibling);
    if (!sibling_role.ok()) continue;
    if (ShownInControlView(sibling_role.value, shared_parent_role,
                           [&] { return ReadsAsNamedSection(sibling); }))
      return {uia::kOk, PageNode{kAccessibleLevel, siblings.value[i]}};
  }
  return {uia::kOk, std::nullopt};
}

namespace {

bool HasState(const std::vector<uint32_t>& bits, AtspiStateType state) {
  const auto word = static_cast<std::size_t>(state) / 32;
  return word < bits.size() && (bits[word] & (1u << (static_cast<uint32_t>(state) % 32))) != 0;
}

std::vector<uint32_t> BitsOf(AtspiStateSet* states) {
  std::vector<uint32_t> bits(2, 0);
  GArray* list = atspi_state_set_get_states(states);
  if (!list) return bits;
  for (guint i = 0; i < list->len; ++i) {
    const auto state = static_cast<uint32_t>(g_array_index(list, AtspiStateType, i));
    if (state / 32 >= bits.size()) bits.resize(state / 32 + 1, 0);
    bits[state / 32] |= 1u << (state % 32);
  }
  g_array_free(list, TRUE);
  return bits;
}

// The accessible's answers read by single calls, as far as the node answers: nothing more once
// the role fails, and no action once the node turns out to be gone.
NodeAnswers AskOneByOne(PageConnection& connection, AtspiAccessible* accessible) {
  NodeAnswers answers;
  answers.role = RoleOf(accessible);
  if (!answers.role.ok()) return answers;
  answers.name = NameRead(accessible);
  answers.attributes = AttributesOf(accessible);
  GRef<AtspiStateSet> states(atspi_accessible_get_state_set(accessible));
  if (states) answers.states = BitsOf(states.get());
  if (answers.name.status == uia::kElementNotAvailable || !answers.states ||
      HasState(*answers.states, ATSPI_STATE_DEFUNCT))
    return answers;
  answers.action = FirstActionName(accessible);
  if (connection.IsDocument(accessible)) answers.address = DocumentAttribute(accessible, "URI");
  return answers;
}

}  // namespace

std::vector<NodeAnswers> AskAll(PageConnection& connection,
                                const std::vector<AtspiAccessible*>& accessibles) {
  constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
  constexpr const char* kAction = "org.a11y.atspi.Action";
  struct Asked {
    int role, name, attributes, states, action, interfaces, address = -1;
  };
  BusQuestions bus;
  std::vector<Asked> asked;
  asked.reserve(accessibles.size());
  for (AtspiAccessible* accessible : accessibles) {
    Asked q{};
    q.role = bus.Ask(accessible, kAccessible, "GetRole");
    q.name = bus.Ask(accessible, "org.freedesktop.DBus.Properties", "Get", {kAccessible, "Name"});
    q.attributes = bus.Ask(accessible, kAccessible, "GetAttributes");
    q.states = bus.Ask(accessible, kAccessible, "GetState");
    q.action = bus.Ask(accessible, kAction, "GetName", {}, 0);
    q.interfaces = bus.Ask(accessible, kAccessible, "GetInterfaces");
    q.address = connection.IsDocument(accessible)
                    ? bus.Ask(accessible, "org.a11y.atspi.Document", "GetAttributeValue", {"URI"})
                    : -1;
    asked.push_back(q);
  }
  bus.Wait();
  std::vector<NodeAnswers> out(accessibles.size());
  for (std::size_t i = 0; i < asked.size(); ++i) {
    const Asked& q = asked[i];
    NodeAnswers& a = out[i];
    const std::optional<uint32_t> role = bus.Unsigned(q.role);
    if (!role) {
      a.role = {bus.StatusOf(q.role) == uia::kOk ? uia::kEFail : bus.StatusOf(q.role),
                ATSPI_ROLE_INVALID};
      continue;
    }
    // A gone node answers the role "invalid" for a while.
    const auto value = static_cast<AtspiRole>(*role);
    a.role = {value == ATSPI_ROLE_INVALID ? uia::kElementNotAvailable : uia::kOk, value};
    if (!a.role.ok()) continue;
    if (auto name = bus.VariantText(q.name)) {
      a.name = {uia::kOk, *name};
    } else {
      a.name = {bus.StatusOf(q.name) == uia::kOk ? uia::kEFail : bus.StatusOf(q.name), {}};
    }
    if (auto attributes = bus.TextMap(q.attributes)) {
      a.attributes = {uia::kOk, *attributes};
    } else {
      a.attributes = {
          bus.StatusOf(q.attributes) == uia::kOk ? uia::kEFail : bus.StatusOf(q.attributes), {}};
    }
    // A state set that does not come counts as the node's being gone, as one that says so.
    a.states = bus.Unsigneds(q.states);
    if (auto action = bus.Text(q.action)) {
      a.action = {uia::kOk, *action};
    } else if (bus.StatusOf(q.action) == uia::kElementNotAvailable) {
      a.action = {uia::kElementNotAvailable, {}};
    } else {
      // Only a node with the Action interface fails the question for another reason.
      const std::optional<std::vector<std::string>> interfaces = bus.Texts(q.interfaces);
      const bool acts = interfaces && std::find(interfaces->begin(), interfaces->end(),
                                                std::string(kAction)) != interfaces->end();
      a.action = {acts ? uia::kEFail : uia::kOk, {}};
    }
    if (q.address >= 0) {
      if (auto address = bus.Text(q.address)) {
        a.address = {uia::kOk, *address};
      } else {
        a.address = {bus.StatusOf(q.address) == uia::kOk ? uia::kEFail : bus.StatusOf(q.address),
                     {}};
      }
    }
  }
  return out;
}

WholeNode ReadWhole(PageConnection& connection, const PageNode& node,
                    const std::function<std::optional<AtspiRole>()>& parent_role) {
  if (node.level != kAccessibleLevel) {
    WholeNode whole;
    uia::SnapshotNode& out = whole.read;
    // Edge's frame: answered by the backend itself (the window's name reads the document's).
    NodeReader reader(connection, node);
    auto text = [&](int32_t id) {
      auto value = reader.Read(id);
      const auto* held = std::get_if<std::string>(&value.value);
      return held ? *held : std::string();
    };
    auto name = reader.Read(uia::kNamePropertyId);
    out.name_status = name.status;
    out.name = std::get_if<std::string>(&name.value) ? std::get<std::string>(name.value) : "";
    auto type = reader.Read(uia::kControlTypePropertyId);
    out.control_type = std::get_if<int32_t>(&type.value) ? std::get<int32_t>(type.value) : 0;
    out.class_name = text(uia::kClassNamePropertyId);
    out.automation_id = text(uia::kAutomationIdPropertyId);
    out.runtime_id = {7, node.level};
    out.enabled = true;
    return whole;
  }
  connection.Looked();
  return WholeFromAnswers(connection, node, AskOneByOne(connection, node.accessible.get()),
                          parent_role);
}

WholeNode WholeFromAnswers(PageConnection& connection, const PageNode& node,
                           const NodeAnswers& answers,
                           const std::function<std::optional<AtspiRole>()>& parent_role) {
  WholeNode whole;
  uia::SnapshotNode& out = whole.read;
  AtspiAccessible* accessible = node.accessible.get();
  const uia::Result<AtspiRole>& role = answers.role;
  if (!role.ok()) {
    out.name_status = role.status;
    out.properties_read = false;
    out.in_control_view = false;
    return whole;
  }
  const uia::Result<std::string>& name = answers.name;
  const auto& attributes = answers.attributes;
  if (name.status == uia::kElementNotAvailable || !answers.states ||
      HasState(*answers.states, ATSPI_STATE_DEFUNCT)) {
    // Gone between the reads: it answers as a gone node from here on.
    out.name_status = uia::kElementNotAvailable;
    out.properties_read = false;
    out.in_control_view = false;
    return whole;
  }
  whole.role = role.value;
  out.name_status = name.status;
  out.name = name.value;
  const uia::Result<std::string>& action = answers.action;
  out.control_type = ControlTypeOfRole(role.value);
  const int64_t number = PathNumber(accessible);
  out.runtime_id = {42, static_cast<int32_t>(number >> 31),
                    static_cast<int32_t>(number & 0x7fffffff)};
  out.enabled = HasState(*answers.states, ATSPI_STATE_ENABLED) &&
                HasState(*answers.states, ATSPI_STATE_SENSITIVE);
  out.invoke_available = action.ok() && IsInvokeAction(action.value);
  out.properties_read = attributes.ok() && action.ok();
  auto attribute = [&](const char* key) {
    auto it = attributes.value.find(key);
    return it == attributes.value.end() ? std::string() : it->second;
  };
  if (connection.IsDocument(accessible)) {
    out.automation_id = connection.frame().document_automation_id;
    if (answers.address.ok()) out.value = answers.address.value;
    out.properties_read = out.properties_read && answers.address.ok();
  } else {
    out.class_name = attribute("class");
    out.automation_id = attribute("id");
  }
  out.in_control_view = ShownInControlView(role.value, parent_role, [&] {
    return attributes.value.count("xml-roles") > 0 || (name.ok() && !name.value.empty());
  });
  return whole;
}

}  // namespace trel::atspi
