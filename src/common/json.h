// A small JSON reader that remembers where each value stands, and a JSON text writer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trel {

struct JsonValue {
  enum class Type { Null, Bool, Number, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;
  std::vector<JsonValue> members;  // each with its key
  std::string key;
  int line = 1;
  int column = 1;
};

struct JsonError {
  int line = 1;
  int column = 1;
  std::string message;
};

// Parses a whole UTF-8 document; on failure `error` says where and why.
std::optional<JsonValue> ParseJson(std::string_view text, JsonError& error);

// A JSON string literal of a UTF-8 text.
std::string JsonQuote(std::string_view text);

}  // namespace trel
