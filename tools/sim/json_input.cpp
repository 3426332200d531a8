#include "sim_command/json_input.h"

namespace trel::simcmd {

void Bad(const JsonValue& at, std::string message) {
  throw BadInput{&at, std::move(message)};
}

const JsonValue* FindMember(const JsonValue& object, const char* key) {
  for (const JsonValue& member : object.members) {
    if (member.key == key) return &member;
  }
  return nullptr;
}

void RefuseUnknownKeys(const JsonValue& object, const std::string& what,
                       std::initializer_list<const char*> known) {
  for (const JsonValue& member : object.members) {
    bool ok = false;
    for (const char* k : known) ok = ok || member.key == k;
    if (!ok) Bad(member, "unknown key \"" + member.key + "\" in " + what);
  }
}

}  // namespace trel::simcmd
