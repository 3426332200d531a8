#include "common/json.h"

#include <cstdlib>

#include "common/text.h"

namespace trel {
namespace {

// Deep enough for a page's structure written out to its depth limit (two levels an element).
constexpr int kMaxDepth = 256;

class Parser {
 public:
  Parser(std::string_view text, JsonError& error) : s_(text), error_(error) {}

  std::optional<JsonValue> Document() {
    SkipBlanks();
    auto value = Value(0);
    if (!value) return std::nullopt;
    SkipBlanks();
    if (pos_ != s_.size()) return Fail("unexpected text after the document");
    return value;
  }

 private:
  std::optional<JsonValue> Fail(const std::string& message) {
    if (error_.message.empty()) {
      error_.line = line_;
      error_.column = column_;
      error_.message = message;
    }
    return std::nullopt;
  }

  void Advance() {
    if (s_[pos_] == '\n') {
      ++line_;
      column_ = 1;
    } else if ((static_cast<unsigned char>(s_[pos_]) & 0xC0) != 0x80) {
      ++column_;
    }
    ++pos_;
  }

  void SkipBlanks() {
    while (pos_ < s_.size() &&
           (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
      Advance();
  }

  bool Literal(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return false;
    for (std::size_t i = 0; i < word.size(); ++i) Advance();
    return true;
  }

  std::optional<JsonValue> Value(int depth) {
    if (depth > kMaxDepth) return Fail("nesting too deep");
    if (pos_ >= s_.size()) return Fail("unexpected end of the file");
    JsonValue v;
    v.line = line_;
    v.column = column_;
    const char c = s_[pos_];
    if (c == '{') return Object(v, depth);
    if (c == '[') return Array(v, depth);
    if (c == '"') {
      auto text = String();
      if (!text) return std::nullopt;
      v.type = JsonValue::Type::String;
      v.text = std::move(*text);
      return v;
    }
    if (Literal("true")) {
      v.type = JsonValue::Type::Bool;
      v.boolean = true;
      return v;
    }
    if (Literal("false")) {
      v.type = JsonValue::Type::Bool;
      return v;
    }
    if (Literal("null")) return v;
    if (c == '-' || (c >= '0' && c <= '9')) return Number(v);
    return Fail("a value was expected");
  }

  std::optional<JsonValue> Number(JsonValue v) {
    const std::size_t start = pos_;
    if (s_[pos_] == '-') Advance();
    auto digits = [this] {
      std::size_t n = 0;
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
        Advance();
        ++n;
      }
      return n;
    };
    if (digits() == 0) return Fail("a number was expected");
    if (pos_ < s_.size() && s_[pos_] == '.') {
      Advance();
      if (digits() == 0) return Fail("digits were expected after the point");
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      Advance();
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) Advance();
      if (digits() == 0) return Fail("digits were expected in the exponent");
    }
    v.type = JsonValue::Type::Number;
    v.number = std::strtod(std::string(s_.substr(start, pos_ - start)).c_str(), nullptr);
    return v;
  }

  std::optional<unsigned> Hex4() {
    if (pos_ + 4 > s_.size()) return std::nullopt;
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = s_[pos_];
      value <<= 4;
      if (h >= '0' && h <= '9') {
        value |= static_cast<unsigned>(h - '0');
      } else if (h >= 'a' && h <= 'f') {
        value |= static_cast<unsigned>(h - 'a' + 10);
      } else if (h >= 'A' && h <= 'F') {
        value |= static_cast<unsigned>(h - 'A' + 10);
      } else {
        return std::nullopt;
      }
      Advance();
    }
    return value;
  }

  std::optional<std::string> String() {
    Advance();  // the opening quote
    std::string out;
    while (true) {
      if (pos_ >= s_.size()) {
        Fail("the text is not closed");
        return std::nullopt;
      }
      const char c = s_[pos_];
      if (c == '"') {
        Advance();
        return out;
      }
      if (static_cast<unsigned char>(c) < 0x20) {
        Fail("a control character inside a text");
        return std::nullopt;
      }
      if (c != '\\') {
        out.push_back(c);
        Advance();
        continue;
      }
      Advance();
      if (pos_ >= s_.size()) {
        Fail("the text is not closed");
        return std::nullopt;
      }
      const char e = s_[pos_];
      Advance();
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out.push_back(e);
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'u': {
          auto hi = Hex4();
          if (!hi) {
            Fail("four hex digits were expected after \\u");
            return std::nullopt;
          }
          char32_t cp = *hi;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (!Literal("\\u")) {
              Fail("a low surrogate was expected");
              return std::nullopt;
            }
            auto lo = Hex4();
            if (!lo || *lo < 0xDC00 || *lo > 0xDFFF) {
              Fail("a low surrogate was expected");
              return std::nullopt;
            }
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            Fail("a lone low surrogate");
            return std::nullopt;
          }
          AppendUtf8(out, cp);
          break;
        }
        default:
          Fail("an unknown escape");
          return std::nullopt;
      }
    }
  }

  std::optional<JsonValue> Array(JsonValue v, int depth) {
    v.type = JsonValue::Type::Array;
    Advance();
    SkipBlanks();
    if (pos_ < s_.size() && s_[pos_] == ']') {
      Advance();
      return v;
    }
    while (true) {
      SkipBlanks();
      auto item = Value(depth + 1);
      if (!item) return std::nullopt;
      v.items.push_back(std::move(*item));
      SkipBlanks();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        Advance();
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == ']') {
        Advance();
        return v;
      }
      return Fail("\",\" or \"]\" was expected");
    }
  }

  std::optional<JsonValue> Object(JsonValue v, int depth) {
    v.type = JsonValue::Type::Object;
    Advance();
    SkipBlanks();
    if (pos_ < s_.size() && s_[pos_] == '}') {
      Advance();
      return v;
    }
    while (true) {
      SkipBlanks();
      if (pos_ >= s_.size() || s_[pos_] != '"') return Fail("a key in quotes was expected");
      auto key = String();
      if (!key) return std::nullopt;
      SkipBlanks();
      if (pos_ >= s_.size() || s_[pos_] != ':') return Fail("\":\" was expected");
      Advance();
      SkipBlanks();
      auto value = Value(depth + 1);
      if (!value) return std::nullopt;
      for (const auto& member : v.members) {
        if (member.key == *key) {
          line_ = value->line;
          column_ = value->column;
          return Fail("the key \"" + *key + "\" appears twice");
        }
      }
      value->key = std::move(*key);
      v.members.push_back(std::move(*value));
      SkipBlanks();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        Advance();
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == '}') {
        Advance();
        return v;
      }
      return Fail("\",\" or \"}\" was expected");
    }
  }

  std::string_view s_;
  JsonError& error_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
};

}  // namespace

std::optional<JsonValue> ParseJson(std::string_view text, JsonError& error) {
  error = JsonError{};
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return Parser(text, error).Document();
}

std::string JsonQuote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20) {
      static const char* kHex = "0123456789abcdef";
      out += "\\u00";
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 15]);
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace trel
