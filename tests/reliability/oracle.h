// An independent statement of which items a user's conditions target, written from the
// user-level rule and apart from the tool's code. Used only by the tests.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace trel::oracle {

struct Day {
  int year = 0, month = 0, day = 0;
  auto operator<=>(const Day&) const = default;
};

struct Conditions {
  bool photos = true, videos = true;
  bool own = false, others = true;
  bool sharer_limit = false, sharer_not = false;
  std::set<std::string> sharers;
  bool camera_limit = false, camera_not = false;
  std::set<std::string> cameras;
  std::optional<Day> latest;    // items after it are passed over
  std::optional<Day> earliest;  // the walk ends at the first item before it
  bool storage_free_too = false;
};

// What a generated item looks like to the user.
struct Item {
  bool video = false;
  std::string date_text;  // as the panel shows it
  bool uses_no_storage = false;
  std::optional<std::string> camera;
  int rows_before_file = 0;
  std::string file_name;
  std::vector<std::string> source;
  bool odd = false;  // a panel the tool cannot make sense of
};

enum class Verdict { Target, Kept, PastEnd, Unreadable };

// The day an item was taken: "2024年5月1日" somewhere in the text, or "5月1日" in `this_year`.
std::optional<Day> DayTaken(const std::string& date_text, int this_year);

Verdict Judge(const Item& item, const Conditions& c, int this_year);

}  // namespace trel::oracle
