#include "sim_command/page_trace_reader.h"

#include <cmath>
#include <initializer_list>

#include "sim_command/json_input.h"

namespace trel::simcmd {
namespace {

using Type = JsonValue::Type;

// The members of an object, every key known and every required one there.
class Object {
 public:
  Object(const JsonValue& v, const char* what, std::initializer_list<const char*> known)
      : v_(v), what_(what) {
    if (v.type != Type::Object) Bad(v, std::string(what) + " must be an object");
    RefuseUnknownKeys(v, what, known);
  }
  const JsonValue* Find(const char* key) const { return FindMember(v_, key); }
  const JsonValue& Need(const char* key, Type type) const {
    const JsonValue* v = Find(key);
    if (!v) Bad(v_, std::string(what_) + " needs \"" + key + "\"");
    if (v->type != type) Bad(*v, "\"" + std::string(key) + "\" has the wrong type");
    return *v;
  }
  int Int(const char* key, int low, int high) const {
    const JsonValue& v = Need(key, Type::Number);
    if (v.number != std::floor(v.number) || v.number < low || v.number > high)
      Bad(v, "\"" + std::string(key) + "\" must be a whole number from " + std::to_string(low) +
                 " to " + std::to_string(high));
    return static_cast<int>(v.number);
  }
  std::string Text(const char* key) const { return Need(key, Type::String).text; }
  std::optional<std::string> TextOrNull(const char* key) const {
    const JsonValue* v = Find(key);
    if (!v) Bad(v_, std::string(what_) + " needs \"" + key + "\"");
    if (v->type == Type::Null) return std::nullopt;
    if (v->type != Type::String) Bad(*v, "\"" + std::string(key) + "\" must be a text or null");
    return v->text;
  }

 private:
  const JsonValue& v_;
  const char* what_;
};

template <class E>
E Named(const Object& o, const char* key, std::optional<E> (*by_name)(std::string_view)) {
  const JsonValue& v = o.Need(key, Type::String);
  const auto value = by_name(v.text);
  if (!value) Bad(v, "unknown value \"" + v.text + "\" of \"" + key + "\"");
  return *value;
}

constexpr std::initializer_list<const char*> kLookKeys = {
    "headings", "list", "previous_list", "date", "key", "next", "trash"};

PageLook ReadLook(const Object& o) {
  PageLook look;
  look.headings = o.Int("headings", -1, 1'000'000);
  look.list = o.Int("list", 0, 1'000'000);
  look.previous = Named<ListAnswer>(o, "previous_list", ListAnswerByName);
  look.date = o.TextOrNull("date");
  look.key = o.TextOrNull("key");
  look.next = Named<ButtonAnswer>(o, "next", ButtonAnswerByName);
  look.trash = Named<ButtonAnswer>(o, "trash", ButtonAnswerByName);
  return look;
}

PageTrace Read(const JsonValue& root) {
  Object o(root, "a page transitions file",
           {"page_transitions", "version", "written_at", "window_title", "look_ms", "presses_asked",
            "stopped", "page_ids", "start", "presses", "calls"});
  if (o.Int("page_transitions", 1, 1) != 1) Bad(root, "not a page transitions file");
  PageTrace trace;
  trace.version = o.Text("version");
  trace.written_at = o.Text("written_at");
  trace.window_title = o.Text("window_title");
  (void)o.Int("look_ms", 1, 1000);
  trace.presses_asked = o.Int("presses_asked", 1, kTracePressesMax);
  trace.stopped = o.Text("stopped");
  for (const JsonValue& id : o.Need("page_ids", Type::Object).members) {
    if (id.type != Type::String) Bad(id, "each page identifier must be a text");
    trace.page_ids.emplace_back(id.key, id.text);
  }
  const JsonValue& start = o.Need("start", Type::Object);
  trace.start = ReadLook(Object(start, "\"start\"", kLookKeys));
  for (const JsonValue& p : o.Need("presses", Type::Array).items) {
    Object press(p, "a press", {"settled_ms", "changes"});
    PressTimeline timeline;
    const JsonValue* settled = press.Find("settled_ms");
    if (settled && settled->type != Type::Null)
      timeline.settled_ms = press.Int("settled_ms", 0, kTraceFollowMs * 10);
    int last_ms = 0;
    for (const JsonValue& c : press.Need("changes", Type::Array).items) {
      std::initializer_list<const char*> keys = {"ms",   "headings", "list", "previous_list",
                                                 "date", "key",      "next", "trash"};
      Object change(c, "a change", keys);
      const int ms = change.Int("ms", 0, kTraceFollowMs * 10);
      if (ms < last_ms) Bad(*change.Find("ms"), "the changes must be in the order of their times");
      last_ms = ms;
      timeline.changes.push_back({ms, ReadLook(change)});
    }
    if (timeline.changes.empty()) Bad(p, "a press needs at least one change");
    trace.presses.push_back(std::move(timeline));
  }
  if (trace.presses.size() > static_cast<std::size_t>(kTracePressesMax))
    Bad(root, "more presses than " + std::to_string(kTracePressesMax));
  for (const JsonValue& c : o.Need("calls", Type::Array).items) {
    Object call(c, "a call", {"kind", "count", "median_ms", "slowest_ms"});
    CallTimes times;
    times.kind = call.Text("kind");
    times.count = call.Int("count", 0, 1'000'000'000);
    times.median_ms = call.Need("median_ms", Type::Number).number;
    times.slowest_ms = call.Need("slowest_ms", Type::Number).number;
    trace.calls.push_back(std::move(times));
  }
  return trace;
}

}  // namespace

std::optional<PageTrace> ReadPageTrace(std::string_view json, std::string& error) {
  return ReadJsonInput(json, error, Read);
}

}  // namespace trel::simcmd
