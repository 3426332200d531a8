// What the walk knows of the page's address over a run: every read of it, the changes that the
// walk's own presses account for, and the changes that none does (the page moving on by itself).
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "uia/automation.h"
#include "walk/address_mode.h"
#include "walk/walk_context.h"

namespace trel {

class AddressWatch {
 public:
  // Reads the item key of the page's address now (none: no address, one that names no item, or
  // while the whole address is taken) and takes in a change since the read before: one that a press
  // of the walk owes is that press's; any other is the page moving on by itself, and the info lists
  // in the viewer at that moment belong to items it has left.
  std::optional<std::string> Read(WalkContext& w);
  // What one read of the address tells, the watch fed it: the item key read (as Read gives it),
  // and whether the change it shows is one that no press owes, the page moving on by itself
  // (counted in SelfMoves).
  struct AddressSeen {
    std::optional<std::string> key;
    bool moved_by_itself = false;
  };
  // Takes in a read of the address made at `now` (none: the document gave none) while the
  // address is taken as `mode` says. Read feeds every read of the page's address through it;
  // it reads nothing of the page itself.
  AddressSeen See(WaitTime now, const std::optional<std::string>& address, AddressMode mode);
  // The address as first read, before the walk began (none: the document gave none): a change
  // from it that no press owes is the page moving on by itself. Then reads it and takes the mode
  // it tells: the item key when it names an item, the whole address when it names none, none
  // when the document gives none.
  void Begin(WalkContext& w, const std::optional<std::string>& address);
  // A read made at most every 50 ms: unless `now`, a look within 50 ms of the last read does
  // not read again. True when it read.
  bool Look(WalkContext& w, bool now);
  // The one place the address mode changes (w.run.Address), with what the walk took the page for
  // (noted in its observations unless empty). Once the whole address is watched, on a page whose
  // address does not name the item shown, changes are seen in it from the one read last.
  void Take(WalkContext& w, AddressMode mode, std::string_view why);
  // The whole address read last, while it is watched.
  const std::optional<std::string>& WholeAddress() const { return whole_read_; }
  // The whole address as read last; none when the document gave none.
  const std::optional<std::string>& Address() const { return address_; }
  // How many changes of the address were seen, so far.
  int Changes() const { return changes_; }

  // A press of the walk that moves the viewer (the next button, each press of a step back and
  // forth, a confirmed deletion): the address owes one change for it, in any order with the
  // others.
  void Pressed();
  // A step back and forth begins (before its first press): it returns the viewer to the item
  // shown now, so once both of its changes have come the address names that item again, and any
  // other means the page moved on by itself meanwhile. Known only when no change is owed now.
  void StepBegins(WaitTime now);
  // Stepped back, the address names the item judged last, as it did before the walk's press to
  // the item after it, with no change read since: the page took that press and the step's first,
  // whose changes cancel out between two reads. Neither is owed any longer.
  void SteppedBackUnseen();
  // The changes of the last step back and forth did not all come in time: the address did not
  // follow the step, so it does not tell what the step showed.
  bool StepUnseen() const { return step_unseen_; }
  // The walk has seen the page act on its presses (it located the panel shown after them):
  // the changes still owed come within a second from now, or are not waited for any longer.
  void PageActed(WaitTime now);
  // No change is owed any more: every press's has come, or its second is up.
  bool Settled(WaitTime now);
  // The change that the last press owes has not come within its second: the browser sends a
  // change of the address alone only with its next update that carries content. It stays owed,
  // and is taken in whenever it comes.
  void StillOwed();
  // The page showed another item by itself, with no press of the walk's: that move's change is
  // owed as a press's is.
  void ShownByItself() { Pressed(); }
  // How many changes owed were given up, their second over, so far: the address did not follow
  // those presses.
  int Lapsed() const { return lapsed_; }
  // How many changes are owed now.
  int Owed() const { return static_cast<int>(owed_.size()); }

  // How many changes no press accounted for, so far.
  int SelfMoves() const { return self_moves_; }
  // The list was in the viewer when the page moved on by itself.
  bool Left(WalkContext& w, const uia::RuntimeId& id);

  // How long after the page acts on a press (or moves on by itself) its address change may
  // still come.
  static constexpr std::chrono::milliseconds kOwedFor{1000};

 private:
  void DropOverdue(WaitTime now);
  // Takes the info lists of a look at the viewer now as ones of items left; false when the
  // viewer could not be read.
  bool TakeLeftLists(WalkContext& w);

  static constexpr std::chrono::milliseconds kSpacing{50};
  std::optional<std::string> address_;  // the whole address read last
  std::optional<std::string> whole_read_;
  // What a change is seen in, as read last: the item key, or the whole address where it names
  // no item or while it is taken.
  std::optional<std::string> seen_;
  int changes_ = 0;
  bool read_ = false;
  WaitTime last_read_{};
  // One entry a press whose change has not come: none until the page acted, then the moment
  // after which it is no longer waited for.
  std::deque<std::optional<WaitTime>> owed_;
  int self_moves_ = 0;
  // The key read before the step back and forth under way, while its changes are owed.
  std::optional<std::string> step_from_;
  int step_changes_ = 0;  // ... and how many of its changes have come
  bool step_unseen_ = false;
  std::vector<uia::RuntimeId> left_;
  int lapsed_ = 0;
  bool late_ = false;           // the first change owed stayed owed past its second
  bool lists_unknown_ = false;  // the viewer could not be read at the page's last move by itself
};

}  // namespace trel
