#include "atspi/bus_questions.h"

#include "atspi/atspi_status.h"

namespace trel::atspi {
namespace {

// libatspi's own limit for a call to the browser.
constexpr int kTimeoutMs = 800;

}  // namespace

BusQuestions::~BusQuestions() {
  for (Question& q : questions_) {
    if (q.pending) {
      dbus_pending_call_cancel(q.pending);
      dbus_pending_call_unref(q.pending);
    }
  }
}

int BusQuestions::Ask(AtspiAccessible* accessible, const char* interface, const char* method,
                      const std::vector<std::string>& texts, std::optional<int32_t> number) {
  AtspiObject* object = ATSPI_OBJECT(accessible);
  if (!object || !object->app || !object->app->bus || !object->app->bus_name || !object->path)
    return -1;
  OwnedMessage message(
      dbus_message_new_method_call(object->app->bus_name, object->path, interface, method));
  if (!message) return -1;
  for (const std::string& text : texts) {
    const char* value = text.c_str();
    if (!dbus_message_append_args(message.get(), DBUS_TYPE_STRING, &value, DBUS_TYPE_INVALID))
      return -1;
  }
  if (number) {
    const dbus_int32_t value = *number;
    if (!dbus_message_append_args(message.get(), DBUS_TYPE_INT32, &value, DBUS_TYPE_INVALID))
      return -1;
  }
  Question q;
  if (!dbus_connection_send_with_reply(object->app->bus, message.get(), &q.pending, kTimeoutMs) ||
      !q.pending)
    return -1;
  questions_.push_back(std::move(q));
  return static_cast<int>(questions_.size()) - 1;
}

void BusQuestions::Wait() {
  for (Question& q : questions_) {
    if (!q.pending) continue;
    dbus_pending_call_block(q.pending);
    q.answer.reset(dbus_pending_call_steal_reply(q.pending));
    dbus_pending_call_unref(q.pending);
    q.pending = nullptr;
  }
}

const DBusMessage* BusQuestions::ReplyOf(int question) const {
  if (question < 0 || question >= static_cast<int>(questions_.size())) return nullptr;
  return questions_[static_cast<std::size_t>(question)].answer.get();
}

uia::Status BusQuestions::StatusOf(int question) const {
  const DBusMessage* reply = ReplyOf(question);
  if (!reply) return uia::kEFail;
  if (dbus_message_get_type(const_cast<DBusMessage*>(reply)) != DBUS_MESSAGE_TYPE_ERROR)
    return uia::kOk;
  std::string text;
  if (const char* name = dbus_message_get_error_name(const_cast<DBusMessage*>(reply))) text = name;
  const char* detail = nullptr;
  if (dbus_message_get_args(const_cast<DBusMessage*>(reply), nullptr, DBUS_TYPE_STRING, &detail,
                            DBUS_TYPE_INVALID) &&
      detail) {
    text += " ";
    text += detail;
  }
  return NamesGoneObject(text) ? uia::kElementNotAvailable : uia::kEFail;
}

namespace {

// The answer's first argument, when the answer is one and its argument of `type`.
bool FirstArgument(const DBusMessage* reply, int type, DBusMessageIter& iter) {
  if (!reply ||
      dbus_message_get_type(const_cast<DBusMessage*>(reply)) != DBUS_MESSAGE_TYPE_METHOD_RETURN)
    return false;
  if (!dbus_message_iter_init(const_cast<DBusMessage*>(reply), &iter)) return false;
  return dbus_message_iter_get_arg_type(&iter) == type;
}

std::optional<std::string> StringAt(DBusMessageIter& iter) {
  if (dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_STRING) return std::nullopt;
  const char* value = nullptr;
  dbus_message_iter_get_basic(&iter, &value);
  return std::string(value ? value : "");
}

}  // namespace

std::optional<uint32_t> BusQuestions::Unsigned(int question) const {
  DBusMessageIter iter;
  if (!FirstArgument(ReplyOf(question), DBUS_TYPE_UINT32, iter)) return std::nullopt;
  dbus_uint32_t value = 0;
  dbus_message_iter_get_basic(&iter, &value);
  return value;
}

std::optional<std::string> BusQuestions::Text(int question) const {
  DBusMessageIter iter;
  if (!FirstArgument(ReplyOf(question), DBUS_TYPE_STRING, iter)) return std::nullopt;
  return StringAt(iter);
}

std::optional<std::string> BusQuestions::VariantText(int question) const {
  DBusMessageIter iter;
  if (!FirstArgument(ReplyOf(question), DBUS_TYPE_VARIANT, iter)) return std::nullopt;
  DBusMessageIter inner;
  dbus_message_iter_recurse(&iter, &inner);
  return StringAt(inner);
}

std::optional<std::vector<uint32_t>> BusQuestions::Unsigneds(int question) const {
  DBusMessageIter iter;
  if (!FirstArgument(ReplyOf(question), DBUS_TYPE_ARRAY, iter)) return std::nullopt;
  DBusMessageIter items;
  dbus_message_iter_recurse(&iter, &items);
  std::vector<uint32_t> out;
  while (dbus_message_iter_get_arg_type(&items) == DBUS_TYPE_UINT32) {
    dbus_uint32_t value = 0;
    dbus_message_iter_get_basic(&items, &value);
    out.push_back(value);
    dbus_message_iter_next(&items);
  }
  return out;
}

std::optional<std::vector<std::string>> BusQuestions::Texts(int question) const {
  DBusMessageIter iter;
  if (!FirstArgument(ReplyOf(question), DBUS_TYPE_ARRAY, iter)) return std::nullopt;
  DBusMessageIter items;
  dbus_message_iter_recurse(&iter, &items);
  std::vector<std::string> out;
  while (auto text = StringAt(items)) {
    out.push_back(*text);
    dbus_message_iter_next(&items);
  }
  return out;
}

std::optional<std::map<std::string, std::string>> BusQuestions::TextMap(int question) const {
  DBusMessageIter iter;
  if (!FirstArgument(ReplyOf(question), DBUS_TYPE_ARRAY, iter)) return std::nullopt;
  DBusMessageIter entries;
  dbus_message_iter_recurse(&iter, &entries);
  std::map<std::string, std::string> out;
  while (dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY) {
    DBusMessageIter entry;
    dbus_message_iter_recurse(&entries, &entry);
    const std::optional<std::string> key = StringAt(entry);
    dbus_message_iter_next(&entry);
    const std::optional<std::string> value = StringAt(entry);
    if (key && value) out[*key] = *value;
    dbus_message_iter_next(&entries);
  }
  return out;
}

}  // namespace trel::atspi
