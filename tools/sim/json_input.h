// Reading the simulator command's JSON input files: a fault stops the reading and names its place
// as editors count it, and an object takes only the keys it knows.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"

namespace trel::simcmd {

// A fault in the input, at the value `at`.
struct BadInput {
  const JsonValue* at;
  std::string message;
};

[[noreturn]] void Bad(const JsonValue& at, std::string message);

// The member `key` of `object`, or none.
const JsonValue* FindMember(const JsonValue& object, const char* key);

// A fault at the first member of `object` whose key is not `known`, named as a key "in `what`".
void RefuseUnknownKeys(const JsonValue& object, const std::string& what,
                       std::initializer_list<const char*> known);

// Parses `json` and reads the value with `read`, which calls Bad at a fault; on one, nothing,
// with `error` one line "LINE:COLUMN: message".
template <class Read>
auto ReadJsonInput(std::string_view json, std::string& error, Read read)
    -> std::optional<decltype(read(std::declval<const JsonValue&>()))> {
  JsonError parse_error;
  auto root = ParseJson(json, parse_error);
  if (!root) {
    error = std::to_string(parse_error.line) + ":" + std::to_string(parse_error.column) + ": " +
            parse_error.message;
    return std::nullopt;
  }
  try {
    return read(*root);
  } catch (const BadInput& bad) {
    error =
        std::to_string(bad.at->line) + ":" + std::to_string(bad.at->column) + ": " + bad.message;
    return std::nullopt;
  }
}

}  // namespace trel::simcmd
