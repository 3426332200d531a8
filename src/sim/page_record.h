// What the simulated page did, as a checker sees it: the trash presses it carried out, the walk's
// judgings of its info lists, the items it left before their own address came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace trel::sim {

// A trash press whose dialog was confirmed: the item that went to the trash, the item whose info
// list the walk judged last before the press (the list its judging's look was rooted at), and the
// address the document answered last before it.
struct TrashPress {
  std::string trashed;
  std::string judged;
  std::optional<std::string> address;
  // When the two differ: the page's own content showed the judged item's panel alone, and its own
  // address named that item (or gave none, or named no item), while the dialog acted on the other
  // (no reading of the page could tell).
  bool page_showed_judged = false;
};

// The walk's first look at an item's info list, as the page saw it: the item judged, and what
// the page's own address named then (the item it names, or empty: another address or none);
// whether the viewer goes from the one straight to the other, and whether the page had by then
// left the item judged, or the one right before or after it, before its own address came.
struct Judging {
  std::string item;
  std::string address_item;
  bool adjacent = false;
  bool passed_beside = false;
};

class PageRecord {
 public:
  const std::vector<TrashPress>& trash_presses() const { return trash_presses_; }
  const std::vector<Judging>& judgings() const { return judgings_; }
  // The items the page left before their own address had come, that address being due within a
  // second of the item's show (a sound page's): by itself, by a press once it had done so by
  // itself, or by a press of an item it had shown by itself (only where each item has an address
  // of its own). An item left by itself before the tool first read the address is one too: for
  // the tool its address never came.
  const std::vector<std::string>& left_before_address() const { return left_before_address_; }
  // The item whose info list had this runtime id (the second part of the element's id), or
  // empty.
  std::string ItemOfList(int32_t runtime_id) const;
  // Whether the walk may have read the judged item under another item's address, the two moves
  // seen as one change: the address named another item, and one of the two was left before its
  // own address came (at any time of the run), or the address named the item right before or
  // after the judged one once the page had left it, or an item beside it, so (from then on the
  // walk's count of the page's moves may be one off the page's).
  bool UnderPassedAddress(const Judging& judging) const;
  // ... any judging of the item; with `address_item`, one under that item's address.
  bool UnderPassedAddress(const std::string& item) const;
  bool UnderPassedAddress(const std::string& item, const std::string& address_item) const;

  // Called when the walk first looks at an item's info list to judge it, with the item's id.
  std::function<void(const std::string&)> on_judging;

  // The page made an info list for the item `item`.
  void NoteList(int32_t runtime_id, std::string item);
  // The page carried out a confirmed trash press.
  void NoteTrashPress(TrashPress press);
  // The walk first looked at the info list of `item` while the page's own address named
  // `address_item` (empty: another address or none), `adjacent` when the viewer goes from the
  // one straight to the other, `passed_beside` as in Judging; then tells on_judging.
  void NoteJudging(const std::string& item, const std::string& address_item, bool adjacent = false,
                   bool passed_beside = false);
  // The page left `item` before its own address came.
  void NoteLeftBeforeAddress(std::string item);

 private:
  bool LeftBeforeAddress(const std::string& item) const;

  std::vector<TrashPress> trash_presses_;
  std::vector<Judging> judgings_;
  std::vector<std::string> left_before_address_;
  std::vector<std::pair<int32_t, std::string>> list_items_;  // info list runtime id, item
};

}  // namespace trel::sim
