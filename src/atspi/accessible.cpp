#include "atspi/accessible.h"

#include <cstdlib>
#include <optional>

#include "atspi/atspi_status.h"

namespace trel::atspi {
namespace {

constexpr uia::Status kGone = uia::kElementNotAvailable;

}  // namespace

uia::Result<AtspiRole> RoleOf(AtspiAccessible* accessible) {
  GErrorOwner error;
  const AtspiRole role = atspi_accessible_get_role(accessible, error.out());
  if (error) return {StatusOfError(error.get()), ATSPI_ROLE_INVALID};
  if (role == ATSPI_ROLE_INVALID) return {kGone, role};
  return {uia::kOk, role};
}

uia::Result<std::string> NameOf(AtspiAccessible* accessible) {
  auto name = NameRead(accessible);
  // A node that is gone answers an empty name (with role "invalid"), so only an empty name needs
  // the role to tell a gone node from one that has no name.
  if (!name.ok() || !name.value.empty()) return name;
  auto role = RoleOf(accessible);
  if (!role.ok()) return {role.status, {}};
  return name;
}

uia::Result<std::string> NameRead(AtspiAccessible* accessible) {
  GErrorOwner error;
  std::string name = TakeString(atspi_accessible_get_name(accessible, error.out()));
  if (error) return {StatusOfError(error.get()), {}};
  return {uia::kOk, std::move(name)};
}

uia::Result<std::map<std::string, std::string>> AttributesOf(AtspiAccessible* accessible) {
  GErrorOwner error;
  GHashTable* table = atspi_accessible_get_attributes(accessible, error.out());
  if (error) {
    if (table) g_hash_table_unref(table);
    return {StatusOfError(error.get()), {}};
  }
  std::map<std::string, std::string> out;
  if (!table) return {uia::kOk, out};
  GHashTableIter it;
  gpointer key = nullptr;
  gpointer value = nullptr;
  g_hash_table_iter_init(&it, table);
  while (g_hash_table_iter_next(&it, &key, &value))
    out[static_cast<const char*>(key)] = value ? static_cast<const char*>(value) : "";
  g_hash_table_unref(table);
  return {uia::kOk, std::move(out)};
}

uia::Result<bool> IsEnabled(AtspiAccessible* accessible) {
  GRef<AtspiStateSet> states(atspi_accessible_get_state_set(accessible));
  if (!states) return {uia::kEFail, false};
  if (atspi_state_set_contains(states.get(), ATSPI_STATE_DEFUNCT)) return {kGone, false};
  auto role = RoleOf(accessible);
  if (!role.ok()) return {role.status, false};
  return {uia::kOk, atspi_state_set_contains(states.get(), ATSPI_STATE_ENABLED) &&
                        atspi_state_set_contains(states.get(), ATSPI_STATE_SENSITIVE)};
}

uia::Result<std::string> DocumentAttribute(AtspiAccessible* accessible, const char* name) {
  GRef<AtspiDocument> document(atspi_accessible_get_document_iface(accessible));
  if (!document) return {uia::kOk, {}};
  GErrorOwner error;
  std::string value = TakeString(atspi_document_get_document_attribute_value(
      document.get(), const_cast<gchar*>(name), error.out()));
  if (error) return {StatusOfError(error.get()), {}};
  return {uia::kOk, std::move(value)};
}

uia::Result<std::string> FirstActionName(AtspiAccessible* accessible) {
  // Asked straight away: the bridge answers an empty name for an index past the actions, and
  // the interfaces (one more call the first time an accessible is asked) matter only when the
  // node has no Action interface, which the question then fails for.
  GErrorOwner error;
  std::string name =
      TakeString(atspi_action_get_action_name(ATSPI_ACTION(accessible), 0, error.out()));
  if (!error) return {uia::kOk, std::move(name)};
  if (StatusOfError(error.get()) == kGone) return {kGone, {}};
  GRef<AtspiAction> action(atspi_accessible_get_action_iface(accessible));
  if (!action) return {uia::kOk, {}};
  return {StatusOfError(error.get()), {}};
}

uia::Status DoFirstAction(AtspiAccessible* accessible) {
  auto role = RoleOf(accessible);
  if (!role.ok()) return role.status;
  GRef<AtspiAction> action(atspi_accessible_get_action_iface(accessible));
  if (!action) return uia::kEFail;
  GErrorOwner error;
  const gboolean done = atspi_action_do_action(action.get(), 0, error.out());
  if (error) return StatusOfError(error.get());
  return done ? uia::kOk : uia::kEFail;
}

namespace {

// A rule every node meets: the Collection interface then lists a node's children in one call.
AtspiMatchRule* EveryNode() {
  static const GRef<AtspiMatchRule> rule = [] {
    GRef<AtspiStateSet> no_states(atspi_state_set_new(nullptr));
    return GRef<AtspiMatchRule>(atspi_match_rule_new(
        no_states.get(), ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_ALL, nullptr,
        ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_ALL, FALSE));
  }();
  return rule.get();
}

// The nodes below `accessible` (its children only, unless `traverse`) that meet `rule`, in tree
// order, in one call of the Collection interface; none when the node does not offer it.
std::optional<uia::Result<std::vector<AccessibleRef>>> Matches(AtspiAccessible* accessible,
                                                               AtspiMatchRule* rule,
                                                               bool traverse) {
  GErrorOwner error;
  GArray* found = atspi_collection_get_matches(ATSPI_COLLECTION(accessible), rule,
                                               ATSPI_Collection_SORT_ORDER_CANONICAL, 0,
                                               traverse ? TRUE : FALSE, error.out());
  std::vector<AccessibleRef> out;
  if (found) {
    for (guint i = 0; i < found->len; ++i) {
      // The array holds one reference to each accessible, taken over here.
      AccessibleRef child(g_array_index(found, AtspiAccessible*, i));
      if (child) out.push_back(std::move(child));
    }
    g_array_free(found, TRUE);
  }
  if (!error) return uia::Result<std::vector<AccessibleRef>>{uia::kOk, std::move(out)};
  if (StatusOfError(error.get()) == kGone)
    return uia::Result<std::vector<AccessibleRef>>{kGone, {}};
  return std::nullopt;
}

}  // namespace

uia::Result<std::vector<AccessibleRef>> ChildrenOf(AtspiAccessible* accessible) {
  if (auto listed = Matches(accessible, EveryNode(), false)) return std::move(*listed);
  return ChildrenOneByOne(accessible);
}

std::optional<uia::Result<std::vector<AccessibleRef>>> BelowWithRoles(
    AtspiAccessible* accessible, const std::vector<AtspiRole>& roles, bool traverse) {
  if (roles.empty()) return uia::Result<std::vector<AccessibleRef>>{uia::kOk, {}};
  GArray* wanted = g_array_new(FALSE, FALSE, sizeof(AtspiRole));
  for (AtspiRole role : roles) g_array_append_val(wanted, role);
  GRef<AtspiStateSet> no_states(atspi_state_set_new(nullptr));
  GRef<AtspiMatchRule> rule(atspi_match_rule_new(
      no_states.get(), ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_ALL, wanted,
      ATSPI_Collection_MATCH_ANY, nullptr, ATSPI_Collection_MATCH_ALL, FALSE));
  g_array_free(wanted, TRUE);
  return Matches(accessible, rule.get(), traverse);
}

uia::Result<std::vector<AccessibleRef>> ChildrenOneByOne(AtspiAccessible* accessible) {
  std::vector<AccessibleRef> out;
  GErrorOwner error;
  const gint count = atspi_accessible_get_child_count(accessible, error.out());
  if (error) return {StatusOfError(error.get()), {}};
  for (gint i = 0; i < count; ++i) {
    GErrorOwner child_error;
    AccessibleRef child(atspi_accessible_get_child_at_index(accessible, i, child_error.out()));
    if (child_error) {
      // A child dropped between the count and the read is simply no longer there.
      if (StatusOfError(child_error.get()) == kGone) continue;
      return {StatusOfError(child_error.get()), {}};
    }
    if (child) out.push_back(std::move(child));
  }
  return {uia::kOk, std::move(out)};
}

uia::Result<AccessibleRef> ParentOf(AtspiAccessible* accessible) {
  GErrorOwner error;
  AccessibleRef parent(atspi_accessible_get_parent(accessible, error.out()));
  if (error) return {StatusOfError(error.get()), {}};
  return {uia::kOk, std::move(parent)};
}

uia::Result<int32_t> IndexInParent(AtspiAccessible* accessible) {
  GErrorOwner error;
  const gint index = atspi_accessible_get_index_in_parent(accessible, error.out());
  if (error) return {StatusOfError(error.get()), -1};
  return {uia::kOk, index};
}

int64_t PathNumber(AtspiAccessible* accessible) {
  const char* path = ATSPI_OBJECT(accessible)->path;
  if (!path) return -1;
  std::string_view text(path);
  const auto slash = text.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? text : text.substr(slash + 1);
  if (last.empty() || last.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  return std::strtoll(std::string(last).c_str(), nullptr, 10);
}

bool IsInvokeAction(const std::string& action_name) {
  return action_name == "press" || action_name == "click" || action_name == "jump" ||
         action_name == "activate" || action_name == "open";
}

}  // namespace trel::atspi
