#include "atspi/page_node.h"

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
  auto role = Role();
  if (!role.ok()) return {role.status, {}};
  const bool document = connection_.IsDocument(accessible);
  auto text = [](uia::Result<std::string> r) {
    return uia::Result<uia::PropertyValue>{r.status, std::move(r.value)};
  };
  switch (property_id) {
    case uia::kControlTypePropertyId:
      return {uia::kOk, ControlTypeOfRole(role.value)};
    case uia::kNamePropertyId:
      return text(NameOf(accessible));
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

bool InControlView(PageConnection& connection, const PageNode& node) {
  if (node.level != kAccessibleLevel) return true;
  NodeReader reader(connection, node);
  auto role = reader.Role();
  if (!role.ok()) return false;
  if (IsTextRole(role.value)) {
    auto parent = ParentOf(node.accessible.get());
    if (!parent.ok() || !parent.value) return true;
    auto parent_role = RoleOf(parent.value.get());
    return !(parent_role.ok() && NamesFromText(parent_role.value));
  }
  if (role.value != ATSPI_ROLE_SECTION) return true;
  auto attributes = AttributesOf(node.accessible.get());
  auto name = NameOf(node.accessible.get());
  const bool has_role = attributes.ok() && attributes.value.count("xml-roles") > 0;
  return has_role || (name.ok() && !name.value.empty());
}

uia::Result<std::optional<PageNode>> NextInControlView(PageConnection& connection,
                                                       const PageNode& node) {
  if (node.level != kAccessibleLevel || connection.IsDocument(node.accessible.get()))
    return {uia::kOk, std::nullopt};
  auto role = RoleOf(node.accessible.get());
  if (!role.ok()) return {role.status, std::nullopt};
  auto parent = ParentOf(node.accessible.get());
  if (!parent.ok()) return {parent.status, std::nullopt};
  auto index = IndexInParent(node.accessible.get());
  if (!index.ok()) return {index.status, std::nullopt};
  if (!parent.value || index.value < 0) return {uia::kOk, std::nullopt};
  auto siblings = ChildrenOf(parent.value.get());
  if (!siblings.ok()) return {siblings.status, std::nullopt};
  for (std::size_t i = static_cast<std::size_t>(index.value) + 1; i < siblings.value.size(); ++i) {
    PageNode next{kAccessibleLevel, siblings.value[i]};
    if (InControlView(connection, next)) return {uia::kOk, std::move(next)};
  }
  return {uia::kOk, std::nullopt};
}

}  // namespace trel::atspi
