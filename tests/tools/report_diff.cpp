// trelbick-report-diff A.json B.json [--wine-prefix DIR] [--skip KEY]... [--seen KEY]...:
// compares two reports of the same scenario (trelbick-sim's and a Windows program's) on what both
// must agree on: the messages in order, the status texts, the counts, the items in the trash, the
// controls and the focus, and the log rows (all but the read-at column and the time in the log's
// name). Windows paths of logs are read from the Wine prefix. --skip leaves a key out; --seen
// takes B's list as the part of A's that could be seen (in A's order). Exit 0 when they agree; 1
// with the differences; 2 on bad input.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "common/json.h"
#include "csv_reader.h"

namespace {

using trel::JsonValue;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const JsonValue* Get(const JsonValue& object, const std::string& key) {
  for (const JsonValue& member : object.members) {
    if (member.key == key) return &member;
  }
  return nullptr;
}

// A value as text, to compare and to show.
std::string Text(const JsonValue* v) {
  if (v == nullptr) return "(none)";
  switch (v->type) {
    case JsonValue::Type::Null:
      return "null";
    case JsonValue::Type::Bool:
      return v->boolean ? "true" : "false";
    case JsonValue::Type::Number: {
      std::ostringstream s;
      s << v->number;
      return s.str();
    }
    case JsonValue::Type::String:
      return trel::JsonQuote(v->text);
    case JsonValue::Type::Array: {
      std::string s = "[";
      for (const JsonValue& item : v->items) s += (s.size() > 1 ? ", " : "") + Text(&item);
      return s + "]";
    }
    case JsonValue::Type::Object: {
      std::string s = "{";
      for (const JsonValue& m : v->members)
        s += (s.size() > 1 ? ", " : "") + trel::JsonQuote(m.key) + ": " + Text(&m);
      return s + "}";
    }
  }
  return {};
}

// The log's rows, the read-at field (the third) of the item rows left empty; nothing when the
// bytes are not CSV.
std::optional<trel::test::CsvRows> LogRows(const std::string& bytes) {
  auto rows = trel::test::ReadCsv(bytes);
  if (!rows) return rows;
  for (auto& row : *rows) {
    const bool item_row =
        !row.empty() && !row[0].empty() &&
        std::all_of(row[0].begin(), row[0].end(), [](char c) { return c >= '0' && c <= '9'; });
    if (item_row && row.size() > 2) row[2].clear();
  }
  return rows;
}

std::string LocalPath(std::string path, const std::string& prefix) {
  if (prefix.empty() || path.size() < 3 || path[1] != ':') return path;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return prefix + "/drive_" + static_cast<char>(std::tolower(path[0])) + path.substr(2);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  std::string prefix;
  std::vector<std::string> skip;
  std::vector<std::string> partial;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--skip" && i + 1 < argc) {
      skip.push_back(argv[++i]);
    } else if (a == "--seen" && i + 1 < argc) {
      partial.push_back(argv[++i]);
    } else if (a == "--wine-prefix" && i + 1 < argc) {
      prefix = argv[++i];
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) {
    std::cerr << "usage: trelbick-report-diff A.json B.json [--wine-prefix DIR] [--skip KEY]... "
                 "[--seen KEY]...\n";
    return 2;
  }
  JsonValue reports[2];
  for (int i = 0; i < 2; ++i) {
    trel::JsonError error;
    auto value = trel::ParseJson(ReadFile(files[static_cast<std::size_t>(i)]), error);
    if (!value) {
      std::cerr << files[static_cast<std::size_t>(i)] << ":" << error.line << ":" << error.column
                << ": " << error.message << "\n";
      return 2;
    }
    reports[i] = *value;
  }
  int differences = 0;
  for (const char* key :
       {"messages", "status", "statuses", "processed", "targets", "trashed", "controls", "focus"}) {
    if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
    if (std::find(partial.begin(), partial.end(), key) != partial.end()) {
      // B saw some of A's list: its items must come in A's order.
      const JsonValue* a = Get(reports[0], key);
      const JsonValue* b = Get(reports[1], key);
      std::size_t at = 0;
      bool in_order = a != nullptr && b != nullptr;
      for (std::size_t i = 0; in_order && i < b->items.size(); ++i) {
        const std::string item = Text(&b->items[i]);
        while (at < a->items.size() && Text(&a->items[at]) != item) ++at;
        in_order = at < a->items.size();
      }
      if (!in_order) {
        ++differences;
        std::cout << key << " seen out of order or never written:\n  " << Text(a) << "\n  "
                  << Text(b) << "\n";
      }
      continue;
    }
    const std::string a = Text(Get(reports[0], key));
    const std::string b = Text(Get(reports[1], key));
    if (a != b) {
      ++differences;
      std::cout << key << " differ:\n  " << a << "\n  " << b << "\n";
    }
  }
  const JsonValue* logs[2] = {Get(reports[0], "logs"), Get(reports[1], "logs")};
  const std::size_t count[2] = {logs[0] ? logs[0]->items.size() : 0,
                                logs[1] ? logs[1]->items.size() : 0};
  if (count[0] != count[1]) {
    ++differences;
    std::cout << "logs differ: " << count[0] << " against " << count[1] << " files\n";
  } else {
    for (std::size_t i = 0; i < count[0]; ++i) {
      const auto a = LogRows(ReadFile(LocalPath(logs[0]->items[i].text, prefix)));
      const auto b = LogRows(ReadFile(LocalPath(logs[1]->items[i].text, prefix)));
      if (!a || !b || a != b) {
        ++differences;
        std::cout << "log " << i + 1 << " differs (" << (a ? a->size() : 0) << " against "
                  << (b ? b->size() : 0) << " lines" << (a && b ? "" : ", not CSV") << ")\n";
      }
    }
  }
  // The page structure files: the same elements (the time of writing may differ, the call that
  // failed last answers in each backend's own way, and the walk's observations carry the times of
  // a backend's own clock).
  const JsonValue* dumps[2] = {Get(reports[0], "page_dumps"), Get(reports[1], "page_dumps")};
  const std::size_t dump_count[2] = {dumps[0] ? dumps[0]->items.size() : 0,
                                     dumps[1] ? dumps[1]->items.size() : 0};
  if (dump_count[0] != dump_count[1]) {
    ++differences;
    std::cout << "page structure files differ: " << dump_count[0] << " against " << dump_count[1]
              << " files\n";
  } else {
    auto without_time = [](std::string text) {
      for (const char* field : {"\"written_at\"", "\"failed_call\""}) {
        const std::size_t at = text.find(field);
        if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
      }
      // The walk's observations: up to the array's closing line.
      if (const std::size_t at = text.find("\"walk\": ["); at != std::string::npos) {
        const bool empty = text.compare(at, 10, "\"walk\": []") == 0;
        const std::size_t end = empty ? at + 10 : text.find("\n  ]", at);
        if (end != std::string::npos) text.erase(at, (empty ? end : end + 4) - at);
      }
      return text;
    };
    for (std::size_t i = 0; i < dump_count[0]; ++i) {
      if (without_time(ReadFile(LocalPath(dumps[0]->items[i].text, prefix))) !=
          without_time(ReadFile(LocalPath(dumps[1]->items[i].text, prefix)))) {
        ++differences;
        std::cout << "page structure file " << i + 1 << " differs\n";
      }
    }
  }
  if (differences == 0) std::cout << "same\n";
  return differences == 0 ? 0 : 1;
}
