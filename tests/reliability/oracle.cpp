/*
 * Derives the expected verdict for an item from its visible text and the user's conditions.
 * DayTaken parses the date through helpers that share one cursor and move it only past what they
 * matched. Judge then applies its checks in order and the first that fits decides, so moving a
 * check can change the verdict.
 */
#include "oracle.h"

namespace trel::oracle {
namespace {

// Reads decimal digits at `pos`.
bool Number(const std::string& s, std::size_t& pos, int& out) {
  std::size_t start = pos;
  out = 0;
  // At most five digits are taken; a sixth stays at the cursor, so the mark expected next fails to
  // match and the date is rejected.
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && pos - start < 5) {
    out = out * 10 + (s[pos] - '0');
    ++pos;
  }
  return pos > start;
}

bool Mark(const std::string& s, std::size_t& pos, const std::string& mark) {
  if (s.compare(pos, mark.size(), mark) != 0) return false;
  pos += mark.size();
  return true;
}

bool RealDay(const Day& d) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.month < 1 || d.month > 12 || d.day < 1) return false;
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  return d.day <= kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
}

std::string TrimBlanks(const std::string& s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

std::optional<Day> DayTaken(const std::string& text, int this_year) {
  // The date follows the label "撮影日: ".
  const std::string label = "撮影日: ";
  std::size_t pos = text.find(label);
  if (pos == std::string::npos) return std::nullopt;
  pos += label.size();
  Day d;
  int first = 0;
  if (!Number(text, pos, first)) return std::nullopt;
  // The mark after the first number tells whether it was a year or a month.
  if (Mark(text, pos, "年")) {
    d.year = first;
    if (!Number(text, pos, d.month) || !Mark(text, pos, "月")) return std::nullopt;
  } else if (Mark(text, pos, "月")) {
    d.year = this_year;
    d.month = first;
  } else {
    return std::nullopt;
  }
  if (!Number(text, pos, d.day) || !Mark(text, pos, "日")) return std::nullopt;
  if (pos < text.size() && text[pos] != ' ') return std::nullopt;
  if (d.year < 100 || d.year > 9999 || !RealDay(d)) return std::nullopt;
  return d;
}

Verdict Judge(const Item& item, const Conditions& c, int this_year) {
  auto day = DayTaken(item.date_text, this_year);
  if (!day) return Verdict::Unreadable;
  // Both bounds are inclusive. They come before the odd check, so an odd panel with a readable
  // date before the range still gives PastEnd.
  if (c.latest && *day > *c.latest) return Verdict::Kept;
  if (c.earliest && *day < *c.earliest) return Verdict::PastEnd;
  if (item.odd) return Verdict::Unreadable;
  if (item.video ? !c.videos : !c.photos) return Verdict::Kept;
  if (item.uses_no_storage && !c.storage_free_too) return Verdict::Kept;
  if (c.camera_limit) {
    if (item.camera) {
      const bool listed = c.cameras.count(*item.camera) > 0;
      // Kept when a listed camera is excluded, or an unlisted one is not among those wanted. An
      // item without a camera passes only an excluding list.
      if (listed == c.camera_not) return Verdict::Kept;
    } else if (!c.camera_not) {
      return Verdict::Kept;
    }
  }
  if (item.camera && item.rows_before_file > 7) return Verdict::Unreadable;
  if (item.file_name.empty()) return Verdict::Unreadable;
  std::string source;
  // Joined first, so a sharer's name and the phrase after it match even when they are separate
  // entries.
  for (const std::string& s : item.source) source += s;
  const std::string own = "からアップロード";
  const std::string saved = "さんが共有フォトに保存しました";
  if (!item.source.empty() && item.source.front() == "バックアップ済み") return Verdict::Kept;
  if (source.find(own) != std::string::npos) return c.own ? Verdict::Target : Verdict::Kept;
  const std::size_t at = source.find(saved);
  if (at == std::string::npos || !c.others) return Verdict::Kept;
  if (c.sharer_limit) {
    std::string sharer = source;
    for (std::size_t p; (p = sharer.find(saved)) != std::string::npos;)
      sharer.erase(p, saved.size());
    // Only outer blanks go: " 佐藤 " is looked up as "佐藤".
    const bool listed = c.sharers.count(TrimBlanks(sharer)) > 0;
    if (listed == c.sharer_not) return Verdict::Kept;
  }
  return Verdict::Target;
}

}  // namespace trel::oracle
