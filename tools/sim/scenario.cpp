#include "sim_command/scenario.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "common/json.h"
#include "edge/page_ids.h"
#include "sim_command/json_input.h"
#include "uia/automation.h"
#include "uia/control_types.h"
#include "window/form_layout.h"

namespace trel::simcmd {
namespace {

using Type = JsonValue::Type;

const char* TypeName(Type t) {
  switch (t) {
    case Type::Null:
      return "null";
    case Type::Bool:
      return "true or false";
    case Type::Number:
      return "a number";
    case Type::String:
      return "a text";
    case Type::Array:
      return "a list";
    case Type::Object:
      return "an object";
  }
  return "?";
}

const JsonValue& Expect(const JsonValue& v, Type t, const std::string& what) {
  if (v.type != t) Bad(v, what + " must be " + TypeName(t) + ", not " + TypeName(v.type));
  return v;
}

// Walks the members of an object, refusing keys that are not known.
class Members {
 public:
  Members(const JsonValue& object, const std::string& what,
          std::initializer_list<const char*> known)
      : object_(Expect(object, Type::Object, what)), what_(what) {
    RefuseUnknownKeys(object_, what, known);
  }
  const JsonValue* Find(const char* key) const { return FindMember(object_, key); }
  std::optional<std::string> Text(const char* key) const {
    const JsonValue* v = Find(key);
    if (!v) return std::nullopt;
    return Expect(*v, Type::String, Name(key)).text;
  }
  std::optional<bool> Bool(const char* key) const {
    const JsonValue* v = Find(key);
    if (!v) return std::nullopt;
    return Expect(*v, Type::Bool, Name(key)).boolean;
  }
  std::optional<int> Int(const char* key) const {
    const JsonValue* v = Find(key);
    if (!v) return std::nullopt;
    Expect(*v, Type::Number, Name(key));
    if (v->number != std::floor(v->number) || v->number < 0 || v->number > 86'400'000)
      Bad(*v, Name(key) + " must be a whole number from 0 to 86400000");
    return static_cast<int>(v->number);
  }
  std::optional<std::vector<std::string>> Texts(const char* key) const {
    const JsonValue* v = Find(key);
    if (!v) return std::nullopt;
    std::vector<std::string> out;
    for (const JsonValue& item : Expect(*v, Type::Array, Name(key)).items)
      out.push_back(Expect(item, Type::String, "each entry of " + Name(key)).text);
    return out;
  }
  // A time that may also be negative (ahead of the moment it is counted from).
  std::optional<int> SignedInt(const char* key) const {
    const JsonValue* v = Find(key);
    if (!v) return std::nullopt;
    Expect(*v, Type::Number, Name(key));
    if (v->number != std::floor(v->number) || std::fabs(v->number) > 86'400'000)
      Bad(*v, Name(key) + " must be a whole number from -86400000 to 86400000");
    return static_cast<int>(v->number);
  }
  std::string Name(const char* key) const { return "\"" + std::string(key) + "\""; }

 private:
  const JsonValue& object_;
  std::string what_;
};

sim::SimRow ReadRow(const JsonValue& v) {
  Members m(
      v, "an element",
      {"type", "type_id", "name", "name_hidden", "class", "automation_id", "enabled", "children"});
  sim::SimRow row;
  const std::string type = m.Text("type").value_or("Text");
  auto id = uia::ControlTypeId(type);
  if (!id) Bad(*m.Find("type"), "unknown control type \"" + type + "\"");
  row.type = *id;
  if (auto type_id = m.Int("type_id"); type_id && *type_id != *id)
    Bad(*m.Find("type_id"), "\"type_id\" " + std::to_string(*type_id) + " is not " + type);
  row.name = m.Text("name").value_or("");
  (void)m.Bool("name_hidden");  // only its type is checked: a hidden name reads as empty
  row.class_name = m.Text("class").value_or("");
  row.automation_id = m.Text("automation_id").value_or("");
  row.enabled = m.Bool("enabled").value_or(true);
  if (const JsonValue* children = m.Find("children")) {
    for (const JsonValue& child : Expect(*children, Type::Array, "\"children\"").items)
      row.children.push_back(ReadRow(child));
  }
  return row;
}

// The element after the heading named `heading`, searched depth first in `elements`.
const JsonValue* ListAfterHeading(const JsonValue& elements, const std::string& heading) {
  if (elements.type != Type::Array) return nullptr;
  for (std::size_t i = 0; i < elements.items.size(); ++i) {
    const JsonValue& e = elements.items[i];
    if (e.type != Type::Object) continue;
    const JsonValue* type = nullptr;
    const JsonValue* name = nullptr;
    const JsonValue* children = nullptr;
    for (const JsonValue& m : e.members) {
      if (m.key == "type") type = &m;
      if (m.key == "name") name = &m;
      if (m.key == "children") children = &m;
    }
    if (type && type->text == "Text" && name && name->text == heading &&
        i + 1 < elements.items.size())
      return &elements.items[i + 1];
    if (children) {
      if (const JsonValue* found = ListAfterHeading(*children, heading)) return found;
    }
  }
  return nullptr;
}

// Reads the page structure file that `at` names and hands its elements to `read`; a fault of the
// file, or one that `read` finds in it, names the file, its line and its column.
template <class Read>
void ReadPageDump(const JsonValue& at, const std::string& base_dir, Read read) {
  const std::string file = Expect(at, Type::String, "\"page_dump\"").text;
  const std::filesystem::path path = std::filesystem::path(base_dir) / file;
  std::ifstream in(path, std::ios::binary);
  if (!in) Bad(at, "\"page_dump\": " + file + " cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  auto fail = [&](int line, int column, const std::string& message) {
    Bad(at, "\"page_dump\": " + file + ":" + std::to_string(line) + ":" + std::to_string(column) +
                ": " + message);
  };
  if (text.size() > page::kMaxPageFileBytes) fail(1, 1, page::TooLargeError().message);
  JsonError error;
  auto root = ParseJson(text, error);
  if (!root) fail(error.line, error.column, error.message);
  try {
    // A file written at a run's stop in error also says which call failed and what the walk
    // saw last: neither is part of the page.
    Members m(*root, "a page structure",
              {"page_structure", "written_at", "reason", "failed_call", "walk", "root", "address",
               "cut", "elements"});
    const JsonValue* elements = m.Find("elements");
    if (!elements) Bad(*root, "a page structure needs \"elements\"");
    read(*root, Expect(*elements, Type::Array, "\"elements\""));
  } catch (const BadInput& bad) {
    fail(bad.at->line, bad.at->column, bad.message);
  }
}

// The children of an element, read as rows.
std::vector<sim::SimRow> ChildRows(const JsonValue& element) {
  Members m(
      element, "an element",
      {"type", "type_id", "name", "name_hidden", "class", "automation_id", "enabled", "children"});
  std::vector<sim::SimRow> rows;
  if (const JsonValue* children = m.Find("children")) {
    for (const JsonValue& row : Expect(*children, Type::Array, "\"children\"").items)
      rows.push_back(ReadRow(row));
  }
  return rows;
}

// The rows of an info list as a page's structure file shows them: the children of the element
// after the details heading.
std::vector<sim::SimRow> RowsFromPageDump(const JsonValue& at, const std::string& base_dir,
                                          const page::PageIds& ids) {
  std::vector<sim::SimRow> rows;
  ReadPageDump(at, base_dir, [&](const JsonValue&, const JsonValue& elements) {
    const JsonValue* list = ListAfterHeading(elements, ids.details_heading);
    if (!list) Bad(elements, "no \"" + ids.details_heading + "\" heading with a list after it");
    rows = ChildRows(*list);
  });
  return rows;
}

// The elements of the Google Photos document as a page's structure file shows them.
std::vector<sim::SimRow> PageFromPageDump(const JsonValue& at, const std::string& base_dir) {
  std::vector<sim::SimRow> rows;
  ReadPageDump(at, base_dir, [&](const JsonValue& root, const JsonValue& elements) {
    const JsonValue* kind = nullptr;
    for (const JsonValue& m : root.members) {
      if (m.key == "root") kind = &m;
    }
    if (!kind || kind->text != "document" || elements.items.size() != 1)
      Bad(kind ? *kind : root, "the file holds no Google Photos document (\"root\": \"document\")");
    rows = ChildRows(elements.items[0]);
  });
  return rows;
}

sim::SimItem ReadItem(const JsonValue& v, std::size_t index, const std::string& base_dir,
                      const page::PageIds& ids) {
  Members m(v, "an item",
            {"id", "kind", "date_row", "free_storage", "camera", "exif", "file_name", "megapixels",
             "image_size", "source", "file_size", "rows", "page_dump", "address", "faults"});
  sim::SimItem item;
  item.id = m.Text("id").value_or("item" + std::to_string(index + 1));
  item.address = m.Text("address");
  if (auto kind = m.Text("kind")) {
    if (*kind != "photo" && *kind != "video")
      Bad(*m.Find("kind"), "\"kind\" must be \"photo\" or \"video\"");
    item.video = *kind == "video";
  }
  item.date_row = m.Text("date_row").value_or("");
  item.free_storage = m.Bool("free_storage").value_or(false);
  item.camera = m.Text("camera");
  item.exif = m.Texts("exif").value_or(std::vector<std::string>{});
  item.file_name = m.Text("file_name").value_or("");
  item.megapixels = m.Text("megapixels");
  item.image_size = m.Text("image_size");
  if (item.megapixels.has_value() != item.image_size.has_value())
    Bad(v, "\"megapixels\" and \"image_size\" come together or not at all");
  item.source = m.Texts("source").value_or(std::vector<std::string>{});
  item.file_size = m.Text("file_size");
  if (const JsonValue* rows = m.Find("rows")) {
    std::vector<sim::SimRow> list;
    for (const JsonValue& row : Expect(*rows, Type::Array, "\"rows\"").items)
      list.push_back(ReadRow(row));
    item.rows = std::move(list);
  }
  if (const JsonValue* dump = m.Find("page_dump")) {
    if (item.rows) Bad(*dump, "an item takes \"rows\" or \"page_dump\", not both");
    item.rows = RowsFromPageDump(*dump, base_dir, ids);
  }
  if (const JsonValue* faults = m.Find("faults")) {
    Members f(*faults, "\"faults\"",
              {"details", "leave_ms", "stays_ms", "stays_findable", "blink_ms", "gap_ms",
               "trash_disabled_ms", "trash_silent_ms", "dialog", "dialog_ms", "next_fails",
               "moves_on_ms", "address_ms", "trash_lands_ms", "minimize_ms"});
    if (auto details = f.Text("details")) {
      if (*details == "late") {
        item.details = sim::DetailsFault::Late;
      } else if (*details == "missing") {
        item.details = sim::DetailsFault::Missing;
      } else {
        Bad(*f.Find("details"), "\"details\" must be \"late\" or \"missing\"");
      }
    }
    item.leave_ms = f.Int("leave_ms").value_or(0);
    item.stays_ms = f.Int("stays_ms").value_or(0);
    item.stays_findable = f.Bool("stays_findable").value_or(false);
    item.blink_ms = f.Int("blink_ms").value_or(0);
    item.gap_ms = f.Int("gap_ms").value_or(0);
    item.dialog_ms = f.Int("dialog_ms").value_or(0);
    item.moves_on_ms = f.Int("moves_on_ms").value_or(0);
    item.trash_disabled_ms = f.Int("trash_disabled_ms").value_or(0);
    item.trash_silent_ms = f.Int("trash_silent_ms").value_or(0);
    item.dialog = f.Bool("dialog").value_or(true);
    item.next_fails = f.Bool("next_fails").value_or(false);
    item.address_ms = f.SignedInt("address_ms").value_or(0);
    item.trash_lands_ms = f.Int("trash_lands_ms").value_or(0);
    item.minimize_ms = f.Int("minimize_ms").value_or(0);
  }
  return item;
}

UserAction ReadAction(const JsonValue& v) {
  Members m(v, "an action", {"set", "value", "press", "close"});
  UserAction action;
  if (auto name = m.Text("set")) {
    auto control = ControlByName(*name);
    const bool settable =
        control && (LayoutOf(*control).kind == CtlKind::CheckBox ||
                    (LayoutOf(*control).kind == CtlKind::TextBox && *control != Ctl::txtMsg));
    if (!settable) Bad(*m.Find("set"), "unknown control \"" + *name + "\" to set");
    const JsonValue* value = m.Find("value");
    if (!value) Bad(v, "\"set\" needs a \"value\"");
    action.kind = UserAction::Kind::Set;
    action.control = *control;
    if (LayoutOf(*control).kind == CtlKind::CheckBox) {
      action.value = Expect(*value, Type::Bool, "the value of a check box").boolean;
    } else {
      action.value = Expect(*value, Type::String, "the value of a text box").text;
    }
    if (m.Find("press") || m.Find("close")) Bad(v, "an action does one thing");
    return action;
  }
  if (m.Find("value")) Bad(*m.Find("value"), "\"value\" belongs to \"set\"");
  if (auto name = m.Text("press")) {
    if (*name != "cmdStart" && *name != "cmdTest")
      Bad(*m.Find("press"), "\"press\" must be \"cmdStart\" or \"cmdTest\"");
    if (m.Find("close")) Bad(v, "an action does one thing");
    action.kind = UserAction::Kind::Press;
    action.control = *name == "cmdStart" ? Ctl::cmdStart : Ctl::cmdTest;
    return action;
  }
  if (auto close = m.Bool("close")) {
    if (!*close) Bad(*m.Find("close"), "\"close\" must be true");
    action.kind = UserAction::Kind::Close;
    return action;
  }
  Bad(v, "an action needs \"set\", \"press\" or \"close\"");
}

DateTime ReadNow(const JsonValue& v) {
  const std::string& t = Expect(v, Type::String, "\"now\"").text;
  // yyyy-mm-dd hh:mm:ss
  auto digits = [&](std::size_t at, std::size_t n) {
    int value = 0;
    for (std::size_t i = at; i < at + n; ++i) {
      if (i >= t.size() || t[i] < '0' || t[i] > '9') return -1;
      value = value * 10 + (t[i] - '0');
    }
    return value;
  };
  const bool shape =
      t.size() == 19 && t[4] == '-' && t[7] == '-' && t[10] == ' ' && t[13] == ':' && t[16] == ':';
  const int y = digits(0, 4), mo = digits(5, 2), d = digits(8, 2);
  const int h = digits(11, 2), mi = digits(14, 2), s = digits(17, 2);
  if (!shape || y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || s < 0)
    Bad(v, "\"now\" must be a date-time \"yyyy-mm-dd hh:mm:ss\"");
  auto date = DateFromYmd(y, mo, d);
  if (!date) Bad(v, "\"now\": " + t.substr(0, 10) + " is not a date");
  if (h > 23 || mi > 59 || s > 59) Bad(v, "\"now\": " + t.substr(11) + " is not a time of day");
  return DateTime{*date, h * 3600 + mi * 60 + s};
}

// A whole number of 1 or more at `v` (or, when it is missing, a fault at `owner`).
int CountFromOne(const JsonValue* v, const JsonValue& owner, const std::string& what) {
  if (!v || v->type != Type::Number || v->number < 1 || v->number != std::floor(v->number) ||
      v->number > 1e9)
    Bad(v ? *v : owner, what + " must be a whole number of 1 or more");
  return static_cast<int>(v->number);
}

sim::ScriptedAnswer ReadAnswer(const JsonValue& a) {
  Members am(a, "an answer", {"title", "text", "answer"});
  sim::ScriptedAnswer entry;
  auto title = am.Text("title");
  if (!title) Bad(a, "an answer needs a \"title\"");
  entry.title = *title;
  entry.text = am.Text("text");
  const std::string answer = am.Text("answer").value_or("");
  if (answer == "OK") {
    entry.answer = MsgAnswer::OK;
  } else if (answer == "Cancel") {
    entry.answer = MsgAnswer::Cancel;
  } else if (answer == "Yes") {
    entry.answer = MsgAnswer::Yes;
  } else if (answer == "No") {
    entry.answer = MsgAnswer::No;
  } else if (answer == "Retry") {
    entry.answer = MsgAnswer::Retry;
  } else {
    Bad(am.Find("answer") ? *am.Find("answer") : a,
        "\"answer\" must be \"OK\", \"Cancel\", \"Yes\", \"No\" or \"Retry\"");
  }
  return entry;
}

EndPress ReadEnd(const JsonValue& end) {
  Members em(end, "\"end\"", {"when", "item"});
  EndPress press;
  const std::string when = em.Text("when").value_or("");
  if (when == "viewer_checks") {
    press.when = EndPress::When::ViewerChecks;
    if (em.Find("item")) Bad(*em.Find("item"), "\"viewer_checks\" takes no \"item\"");
  } else if (when == "judging" || when == "moving") {
    press.when = when == "judging" ? EndPress::When::Judging : EndPress::When::Moving;
    press.item = CountFromOne(em.Find("item"), end, "\"item\"");
  } else {
    Bad(em.Find("when") ? *em.Find("when") : end,
        "\"when\" must be \"viewer_checks\", \"judging\" or \"moving\"");
  }
  return press;
}

void ReadBrowser(const JsonValue& browser, sim::SimBrowser& b) {
  Members bm(browser, "\"browser\"",
             {"windows", "photos_window", "page_title", "info_panel_open", "next_button",
              "trash_button", "document_value", "wakes_ms", "minimized", "tree_update_ms",
              "press_update_ms", "dialog_hides_page", "events_late_ms", "events_lost_every"});
  b.windows = bm.Texts("windows").value_or(std::vector<std::string>{});
  b.photos_window = bm.Bool("photos_window").value_or(true);
  b.page_title = bm.Text("page_title");
  b.info_panel_open = bm.Bool("info_panel_open").value_or(true);
  b.next_button = bm.Bool("next_button").value_or(true);
  b.trash_button = bm.Bool("trash_button").value_or(true);
  b.document_value = bm.Bool("document_value").value_or(true);
  b.wakes_ms = bm.Int("wakes_ms").value_or(0);
  b.minimized = bm.Bool("minimized").value_or(false);
  b.dialog_hides_page = bm.Bool("dialog_hides_page").value_or(false);
  b.tree_update_ms = bm.Int("tree_update_ms").value_or(0);
  b.events_late_ms = bm.Int("events_late_ms").value_or(0);
  if (b.events_late_ms < 0 || b.events_late_ms > 1000)
    Bad(*bm.Find("events_late_ms"), "\"events_late_ms\" must be a whole number from 0 to 1000");
  b.events_lost_every = bm.Int("events_lost_every").value_or(0);
  if (b.events_lost_every < 0)
    Bad(*bm.Find("events_lost_every"), "\"events_lost_every\" must not be below 0");
  if (const JsonValue* press = bm.Find("press_update_ms")) {
    b.press_update_ms = *bm.Int("press_update_ms");
    if (b.press_update_ms < 3 || b.press_update_ms > 1000)
      Bad(*press, "\"press_update_ms\" must be a whole number from 3 to 1000");
    if (b.tree_update_ms == 0) Bad(*press, "\"press_update_ms\" needs \"tree_update_ms\" above 0");
  }
}

// The scenario's "page": the identifiers file's keys, a fault marked at the member it is in.
void ReadPage(const JsonValue& page, page::PageIds& ids) {
  page::PageIdsError error;
  int count = 0;
  if (page::ApplyPageIds(page, ids, count, error)) return;
  const JsonValue* at = &page;
  for (const JsonValue& member : page.members) {
    if (member.line == error.line && member.column == error.column) at = &member;
  }
  Bad(*at, "\"page\": " + error.message);
}

Scenario Read(const JsonValue& root, const std::string& base_dir) {
  Members m(root, "the scenario",
            {"now", "user", "actions", "answers", "end", "browser", "items", "log_writable",
             "log_fails_at", "page", "page_dump"});
  Scenario sc;
  sc.log_writable = m.Bool("log_writable").value_or(true);
  if (const JsonValue* fails_at = m.Find("log_fails_at"))
    sc.log_fails_at = CountFromOne(fails_at, root, "\"log_fails_at\"");
  if (const JsonValue* now = m.Find("now")) sc.now = ReadNow(*now);
  sc.user = m.Text("user");
  if (const JsonValue* actions = m.Find("actions")) {
    for (const JsonValue& a : Expect(*actions, Type::Array, "\"actions\"").items)
      sc.actions.push_back(ReadAction(a));
  } else {
    sc.actions.push_back(UserAction{UserAction::Kind::Press, Ctl::cmdTest, false});
  }
  if (const JsonValue* answers = m.Find("answers")) {
    for (const JsonValue& a : Expect(*answers, Type::Array, "\"answers\"").items)
      sc.answers.push_back(ReadAnswer(a));
  }
  if (const JsonValue* end = m.Find("end")) sc.end = ReadEnd(*end);
  if (const JsonValue* browser = m.Find("browser")) ReadBrowser(*browser, sc.browser);
  if (const JsonValue* page = m.Find("page")) ReadPage(*page, sc.browser.page);
  if (const JsonValue* dump = m.Find("page_dump"))
    sc.browser.page_elements = PageFromPageDump(*dump, base_dir);
  if (const JsonValue* items = m.Find("items")) {
    const auto& list = Expect(*items, Type::Array, "\"items\"").items;
    for (std::size_t i = 0; i < list.size(); ++i)
      sc.items.push_back(ReadItem(list[i], i, base_dir, sc.browser.page));
  }
  return sc;
}

}  // namespace

std::optional<Scenario> ReadScenario(std::string_view json, std::string& error,
                                     const std::string& base_dir) {
  return ReadJsonInput(json, error,
                       [&base_dir](const JsonValue& root) { return Read(root, base_dir); });
}

}  // namespace trel::simcmd
