// A recorded timeline of the viewer moving on from item to item: what the tool saw of the page
// after each press of the next button, and its JSON file text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trel {

inline constexpr std::string_view kPageTracePrefix = "Googleフォトページ遷移";
// How many presses a recording makes unless told, and at most.
inline constexpr int kTracePressesDefault = 10;
inline constexpr int kTracePressesMax = 200;
// The pause between two looks at the page, and how long a press is followed at most.
inline constexpr int kTraceLookMs = 10;
inline constexpr int kTraceFollowMs = 10'000;

// A count of presses as given on a command line: a whole number from 1 to kTracePressesMax.
std::optional<int> ReadTracePresses(std::string_view text);

// How the info list judged last answers a Name read.
enum class ListAnswer { None, Answered, NotAvailable, Failed };
// How a button of the viewer answers an IsEnabled read.
enum class ButtonAnswer { Missing, Enabled, Disabled, Silent };

std::string_view ListAnswerName(ListAnswer answer);
std::string_view ButtonAnswerName(ButtonAnswer answer);
std::optional<ListAnswer> ListAnswerByName(std::string_view name);
std::optional<ButtonAnswer> ButtonAnswerByName(std::string_view name);

// What one look at the page saw.
struct PageLook {
  int headings = -1;  // "詳細" headings in the viewer; -1 when the viewer did not answer
  int list = 0;       // the trace's own number of the info list after the first heading; 0: none
  ListAnswer previous = ListAnswer::None;  // the info list judged last, before the press
  std::optional<std::string> date;         // the date row of the list after the first heading
  std::optional<std::string> key;          // the item key of the document's address
  ButtonAnswer next = ButtonAnswer::Missing;
  ButtonAnswer trash = ButtonAnswer::Missing;
  bool operator==(const PageLook&) const = default;
};

// A look that differed from the one before it, with its time since the press.
struct PageChange {
  int ms = 0;
  PageLook look;
};

struct PressTimeline {
  // When the next item was settled (its panel the only one and another list than before, the
  // address moved on); none when it was not within kTraceFollowMs.
  std::optional<int> settled_ms;
  std::vector<PageChange> changes;  // the first at the press itself
};

// How long one kind of automation call took.
struct CallTimes {
  std::string kind;
  int count = 0;
  double median_ms = 0;
  double slowest_ms = 0;
};

struct PageTrace {
  std::string version;
  std::string written_at;
  std::vector<std::pair<std::string, std::string>> page_ids;  // key, value in use
  std::string window_title;
  int presses_asked = 0;
  PageLook start;  // the page before the first press
  std::vector<PressTimeline> presses;
  std::string stopped;  // why the recording ended before the presses asked for (empty: it did not)
  std::vector<CallTimes> calls;
};

// The file's JSON text (UTF-8).
std::string PageTraceJson(const PageTrace& trace);

}  // namespace trel
