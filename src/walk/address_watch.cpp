#include "walk/address_watch.h"

#include <algorithm>

#include "edge/item_key.h"
#include "uia/element_actions.h"
#include "walk/shown_item.h"

namespace trel {

std::optional<std::string> AddressWatch::Read(WalkContext& w) {
  const WaitTime now = w.uia.clock.WaitClock();
  read_ = true;
  last_read_ = now;
  const std::optional<std::string> address = uia::uiValueText(w.run.elm.elmDocument);
  w.run.Observed.Address(now, address);
  // A look kept from before the address changed may not show the change yet (the platform tells
  // of changes late): the look that follows is taken anew.
  if (address != address_) w.uia.Looks.Forget();
  const AddressSeen seen = See(now, address, w.run.Address);
  if (seen.moved_by_itself) {
    // The lists in the viewer now are of items the page left.
    NoteTook(w, "the page moved on by itself");
    lists_unknown_ = !TakeLeftLists(w);
  }
  return seen.key;
}

AddressWatch::AddressSeen AddressWatch::See(WaitTime now, const std::optional<std::string>& address,
                                            AddressMode mode) {
  AddressSeen out;
  address_ = address;
  const bool whole = mode == AddressMode::Whole;
  if (whole) whole_read_ = address;
  out.key = whole || !address ? std::nullopt : edge::ItemKey(*address);
  // A change is seen in the item key, or in the whole address where it names no item: an
  // address that goes from naming an item to naming none has changed too.
  const std::optional<std::string>& seen = out.key ? out.key : address;
  // No address at all tells nothing of a move.
  if (!seen || seen == seen_) return out;
  const bool first = !seen_;
  seen_ = seen;
  if (first) return out;
  ++changes_;
  DropOverdue(now);
  if (!owed_.empty()) {
    owed_.pop_front();
    // A change that stayed owed comes with the next update that carries content, and by then
    // the address may already have taken the change of a press made since: it is one read.
    if (late_ && !owed_.empty()) owed_.pop_front();
    late_ = false;
    // Both of a step's changes in: the step is back where it began.
    if (step_from_ && ++step_changes_ == 2) {
      out.moved_by_itself = seen != step_from_;
      step_from_.reset();
    }
  } else {
    out.moved_by_itself = true;
  }
  if (out.moved_by_itself) ++self_moves_;
  return out;
}

void AddressWatch::Begin(WalkContext& w, const std::optional<std::string>& address) {
  address_ = address;
  const std::optional<std::string> key = address ? edge::ItemKey(*address) : std::nullopt;
  seen_ = key ? key : address;
  // The page may have moved on by itself since the start-up checks first read the address.
  Take(w, AddressMode::ItemKey, "");
  if (Read(w)) return;
  // One that names no item still changes as the page moves on, or it stays the same.
  Take(w, address_ ? AddressMode::Whole : AddressMode::None, "");
}

void AddressWatch::Take(WalkContext& w, AddressMode mode, std::string_view why) {
  if (w.run.Address == mode) return;
  w.run.Address = mode;
  if (!why.empty()) NoteTook(w, std::string(why));
  if (mode != AddressMode::Whole) return;
  // Changes from here on are seen in the whole address, from the one read last.
  whole_read_ = address_;
  if (address_) seen_ = address_;
}

bool AddressWatch::TakeLeftLists(WalkContext& w) {
  const uia::SnapshotRef look = TakeViewerLook(w);
  if (!look) return false;
  std::vector<uia::RuntimeId> lists = InfoListIdsIn(w, *look);
  left_.insert(left_.end(), lists.begin(), lists.end());
  return true;
}

void AddressWatch::StepBegins(WaitTime now) {
  step_from_.reset();
  step_changes_ = 0;
  step_unseen_ = false;
  if (Settled(now)) step_from_ = seen_;
}

bool AddressWatch::Look(WalkContext& w, bool now) {
  if (!now && read_ && Elapsed(w.uia.clock, last_read_) < kSpacing) return false;
  (void)Read(w);
  return true;
}

void AddressWatch::Pressed() {
  owed_.emplace_back(std::nullopt);
}

void AddressWatch::SteppedBackUnseen() {
  if (owed_.size() < 2) return;
  owed_.pop_front();  // the press to the item after the one judged, made before the others owed
  owed_.pop_back();   // the step's press back, made last
}

void AddressWatch::PageActed(WaitTime now) {
  for (auto& due : owed_) {
    if (!due) due = now + kOwedFor;
  }
}

bool AddressWatch::Settled(WaitTime now) {
  DropOverdue(now);
  return owed_.empty();
}

void AddressWatch::StillOwed() {
  owed_.emplace_back(std::nullopt);
  late_ = true;
}

bool AddressWatch::Left(WalkContext& w, const uia::RuntimeId& id) {
  // The viewer could not be read when the page moved on by itself: the lists of the first look
  // that can be taken are taken as the ones it left, and until then every list is.
  if (lists_unknown_) lists_unknown_ = !TakeLeftLists(w);
  return lists_unknown_ || HasRuntimeId(left_, id);
}

void AddressWatch::DropOverdue(WaitTime now) {
  const std::size_t owed = owed_.size();
  owed_.erase(
      std::remove_if(owed_.begin(), owed_.end(),
                     [now](const std::optional<WaitTime>& due) { return due && *due <= now; }),
      owed_.end());
  lapsed_ += static_cast<int>(owed - owed_.size());
  // A step whose change did not come in time tells nothing of where it went.
  if (owed_.empty() && step_from_) {
    step_unseen_ = true;
    step_from_.reset();
  }
}

}  // namespace trel
