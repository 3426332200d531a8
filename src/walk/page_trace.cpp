#include "walk/page_trace.h"

#include <array>
#include <cstdio>
#include <utility>

#include "common/json.h"

namespace trel {
namespace {

constexpr std::array<std::pair<ListAnswer, std::string_view>, 4> kListAnswers{{
    {ListAnswer::None, "none"},
    {ListAnswer::Answered, "answered"},
    {ListAnswer::NotAvailable, "not_available"},
    {ListAnswer::Failed, "failed"},
}};
constexpr std::array<std::pair<ButtonAnswer, std::string_view>, 4> kButtonAnswers{{
    {ButtonAnswer::Missing, "missing"},
    {ButtonAnswer::Enabled, "enabled"},
    {ButtonAnswer::Disabled, "disabled"},
    {ButtonAnswer::Silent, "silent"},
}};

template <class E, std::size_t N>
std::string_view NameIn(const std::array<std::pair<E, std::string_view>, N>& table, E value) {
  for (const auto& [v, name] : table) {
    if (v == value) return name;
  }
  return {};
}

template <class E, std::size_t N>
std::optional<E> ValueIn(const std::array<std::pair<E, std::string_view>, N>& table,
                         std::string_view name) {
  for (const auto& [v, n] : table) {
    if (n == name) return v;
  }
  return std::nullopt;
}

std::string Optional(const std::optional<std::string>& text) {
  return text ? JsonQuote(*text) : std::string("null");
}

std::string Ms(double ms) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", ms);
  return buffer;
}

std::string LookJson(const PageLook& look) {
  return "\"headings\": " + std::to_string(look.headings) +
         ", \"list\": " + std::to_string(look.list) +
         ", \"previous_list\": " + JsonQuote(ListAnswerName(look.previous)) +
         ", \"date\": " + Optional(look.date) + ", \"key\": " + Optional(look.key) +
         ", \"next\": " + JsonQuote(ButtonAnswerName(look.next)) +
         ", \"trash\": " + JsonQuote(ButtonAnswerName(look.trash));
}

}  // namespace

std::optional<int> ReadTracePresses(std::string_view text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > kTracePressesMax) return std::nullopt;
  return n;
}

std::string_view ListAnswerName(ListAnswer answer) {
  return NameIn(kListAnswers, answer);
}
std::string_view ButtonAnswerName(ButtonAnswer answer) {
  return NameIn(kButtonAnswers, answer);
}
std::optional<ListAnswer> ListAnswerByName(std::string_view name) {
  return ValueIn(kListAnswers, name);
}
std::optional<ButtonAnswer> ButtonAnswerByName(std::string_view name) {
  return ValueIn(kButtonAnswers, name);
}

std::string PageTraceJson(const PageTrace& trace) {
  std::string out = "{\n  \"page_transitions\": 1,\n  \"version\": " + JsonQuote(trace.version) +
                    ",\n  \"written_at\": " + JsonQuote(trace.written_at) +
                    ",\n  \"window_title\": " + JsonQuote(trace.window_title) +
                    ",\n  \"look_ms\": " + std::to_string(kTraceLookMs) +
                    ",\n  \"presses_asked\": " + std::to_string(trace.presses_asked) +
                    ",\n  \"stopped\": " + JsonQuote(trace.stopped) + ",\n  \"page_ids\": {";
  for (std::size_t i = 0; i < trace.page_ids.size(); ++i) {
    out += (i == 0 ? "\n    " : ",\n    ") + JsonQuote(trace.page_ids[i].first) + ": " +
           JsonQuote(trace.page_ids[i].second);
  }
  out += "\n  },\n  \"start\": {" + LookJson(trace.start) + "},\n  \"presses\": [";
  for (std::size_t p = 0; p < trace.presses.size(); ++p) {
    const PressTimeline& press = trace.presses[p];
    out += std::string(p == 0 ? "\n" : ",\n") + "    {\"settled_ms\": " +
           (press.settled_ms ? std::to_string(*press.settled_ms) : std::string("null")) +
           ", \"changes\": [";
    for (std::size_t c = 0; c < press.changes.size(); ++c) {
      out += std::string(c == 0 ? "\n" : ",\n") +
             "      {\"ms\": " + std::to_string(press.changes[c].ms) + ", " +
             LookJson(press.changes[c].look) + "}";
    }
    out += "\n    ]}";
  }
  out += "\n  ],\n  \"calls\": [";
  for (std::size_t i = 0; i < trace.calls.size(); ++i) {
    const CallTimes& call = trace.calls[i];
    out += std::string(i == 0 ? "\n" : ",\n") + "    {\"kind\": " + JsonQuote(call.kind) +
           ", \"count\": " + std::to_string(call.count) + ", \"median_ms\": " + Ms(call.median_ms) +
           ", \"slowest_ms\": " + Ms(call.slowest_ms) + "}";
  }
  out += "\n  ]\n}\n";
  return out;
}

}  // namespace trel
