#include "walk/walk_items.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "common/text.h"
#include "edge/page_ids.h"
#include "uia/element_actions.h"
#include "uia/element_search.h"
#include "uia/polling.h"
#include "walk/failure.h"
#include "walk/judge_item.h"
#include "walk/log_row.h"
#include "walk/minimized_edge.h"
#include "walk/shown_item.h"

namespace trel {

using namespace std::chrono_literals;
namespace {

using uia::ElementRef;
using uia::TreeScope;

bool FindDetails(WalkContext& w, ElementRef& out) {
  return uia::uiFindElement(w.uia, out, {.name = w.ids.details_heading, .control_type = uia::kText},
                            TreeScope::Subtree, w.run.elm.elmViewer, 1s);
}

// Writes a row of the log. While the log is on and the row cannot be written (a spreadsheet that
// holds the file open, a full disk), asks the person to free the file and try again; false when
// they cancel, which ends the walk: nothing more goes to the trash without its record.
bool WriteRowOrAsk(WalkContext& w, const std::string& line) {
  while (!w.log.WriteLogLine(line)) {
    if (ShowFailure(w, FailureOf(Failed::LogRowNotWritten, w.run.LogFilePath)) != MsgAnswer::Retry)
      return false;
  }
  return true;
}

enum class Located { Found, Failed, LogCancelled };

// The runtime id of the info list located last; empty when it gives none.
uia::RuntimeId InfoListId(WalkContext& w) {
  const auto& list = w.run.elm.elmInfoList;
  if (!list) return {};
  auto id = list->GetRuntimeId();
  return id.ok() ? id.value : uia::RuntimeId{};
}

bool NameIs(const ElementRef& element, const std::string& name) {
  if (!element) return false;
  auto read = element->CurrentName();
  return read.ok() && read.value == name;
}

// How many "詳細" headings the viewer shows, read once and at once (-1: it does not answer);
// `only` is the heading when there is exactly one.
int32_t DetailsHeadings(WalkContext& w, ElementRef& only) {
  only.reset();
  const auto& viewer = w.run.elm.elmViewer;
  if (!viewer) return -1;
  auto condition =
      uia::uiBuildCondition(w.uia, {.name = w.ids.details_heading, .control_type = uia::kText});
  if (!condition) return -1;
  auto headings = viewer->FindAll(TreeScope::Subtree, condition);
  if (!headings.ok() || !headings.value) return -1;
  auto count = headings.value->Length();
  if (!count.ok()) return -1;
  if (count.value == 1) {
    auto heading = headings.value->GetElement(0);
    if (!heading.ok() || !heading.value) return -1;
    only = heading.value;
  }
  return count.value;
}

// The page's address, read now, names the item whose panel was judged.
bool AddressNamesJudged(WalkContext& w) {
  const std::string& judged = w.run.Judged.key;
  const std::optional<std::string> key = ReadShownKey(w);
  return !judged.empty() && key && *key == judged;
}

// The runtime ids of every info list in the viewer (the element after each "詳細" heading),
// read once; those that give none are left out.
std::vector<uia::RuntimeId> InfoListIds(WalkContext& w) {
  std::vector<uia::RuntimeId> ids;
  const auto& viewer = w.run.elm.elmViewer;
  auto condition =
      uia::uiBuildCondition(w.uia, {.name = w.ids.details_heading, .control_type = uia::kText});
  if (!viewer || !condition || !w.uia.ControlWalker) return ids;
  auto headings = viewer->FindAll(TreeScope::Subtree, condition);
  if (!headings.ok() || !headings.value) return ids;
  auto count = headings.value->Length();
  for (int32_t i = 0; count.ok() && i < count.value; ++i) {
    auto heading = headings.value->GetElement(i);
    if (!heading.ok() || !heading.value) continue;
    auto list = w.uia.ControlWalker->GetNextSiblingElement(heading.value);
    if (!list.ok() || !list.value) continue;
    auto id = list.value->GetRuntimeId();
    if (id.ok() && !id.value.empty()) ids.push_back(id.value);
  }
  return ids;
}

bool HasId(const std::vector<uia::RuntimeId>& ids, const uia::RuntimeId& id) {
  return std::any_of(ids.begin(), ids.end(),
                     [&id](const uia::RuntimeId& other) { return uia::SameRuntimeId(id, other); });
}

// What the walk sees of the page's address while it waits for the next item: the first change
// after the walk's own press is the page moving on; any further change is the page moving on by
// itself, and the info lists in the viewer when the walk sees such a change belong to items it
// has left (the next item's own panel, when it is already there, is waited out with them).
// While the list the walk waits on still answers, the address is read at most every 50 ms (every
// other look): an item the page shows for a moment is still seen, and the waiting costs fewer
// reads. Before the walk locates the next panel it is read at once.
class AddressWatch {
 public:
  explicit AddressWatch(std::string judged_key) : key_(std::move(judged_key)) {}

  // One look at the page: the address, and the lists only when it moved on by itself. Unless
  // `now`, a look within 50 ms of the last read does not read again. True when it read.
  bool Look(WalkContext& w, bool now) {
    Clock& clock = w.uia.clock;
    if (!now && read_ && Elapsed(clock, last_read_) < kSpacing) return false;
    read_ = true;
    last_read_ = clock.WaitClock();
    const std::optional<std::string> key = ReadShownKey(w);
    if (!key || *key == key_) return true;
    key_ = *key;
    if (++changes_ < 2) return true;
    std::vector<uia::RuntimeId> lists = InfoListIds(w);
    left_.insert(left_.end(), lists.begin(), lists.end());
    return true;
  }
  // The list was in the viewer when the page moved on by itself.
  bool Left(const uia::RuntimeId& id) const { return HasId(left_, id); }

 private:
  static constexpr std::chrono::milliseconds kSpacing{50};
  std::string key_;
  bool read_ = false;
  WaitTime last_read_{};
  int changes_ = 0;
  std::vector<uia::RuntimeId> left_;
};

// True when the page, read now, still shows the panel that was judged: the judged info list
// answers, it is the one info list of the viewer (the element after the one "詳細" heading
// there), its date row and file row read as they were judged, and, while the address is
// checked, the address names the item it named when the reading began. Every read is made once,
// with no pause, so that the page has no time to change before the press that follows.
bool StillShowsJudged(WalkContext& w) {
  auto& ctx = w.uia;
  const auto& elm = w.run.elm;
  const JudgedPanel& judged = w.run.Judged;
  if (judged.list_id.empty() || !judged.date_row || !judged.file_row) return false;
  if (!elm.elmInfoList || !elm.elmInfoList->CurrentName().ok()) return false;
  if (!ctx.ControlWalker) return false;
  ElementRef heading;
  if (DetailsHeadings(w, heading) != 1) return false;
  auto shown = ctx.ControlWalker->GetNextSiblingElement(heading);
  if (!shown.ok() || !shown.value) return false;
  auto shown_id = shown.value->GetRuntimeId();
  if (!shown_id.ok() || !uia::SameRuntimeId(shown_id.value, judged.list_id)) return false;
  if (!NameIs(judged.date_row, judged.date_name) || !NameIs(judged.file_row, judged.file_name))
    return false;
  return !w.run.AddressChecks || AddressNamesJudged(w);
}

// Moves the item shown to the trash and confirms the page's dialog, if the page still shows the
// item that was judged; what stopped it, if anything did.
std::optional<Failure> DeleteItem(WalkContext& w) {
  auto& ctx = w.uia;
  auto& elm = w.run.elm;
  if (!uia::uiPollAlive(ctx, elm.elmTrashButton, 5s, 25ms))
    return FailureOf(Failed::TrashNotEnabled);
  // The page is checked between the wait for the button and the call that presses it.
  switch (uia::uiPressChecked(ctx, elm.elmTrashButton, [&w] { return StillShowsJudged(w); })) {
    case uia::PressOutcome::NotPressable:
      return FailureOf(Failed::TrashNotPressed);
    case uia::PressOutcome::Withheld:
      return FailureOf(Failed::PressWithheld);
    case uia::PressOutcome::Pressed:
      break;
  }
  ElementRef dialog;
  ElementRef confirm;
  if (!uia::uiFindElement(ctx, dialog,
                          {.control_type = uia::kWindow, .class_name = w.ids.trash_dialog_class},
                          TreeScope::Subtree, elm.elmDocument, 5s) ||
      !uia::uiFindElement(ctx, confirm,
                          {.name = w.ids.trash_button_name, .control_type = uia::kButton},
                          TreeScope::Children, dialog, 1s))
    return FailureOf(Failed::ConfirmNotPressed);
  // The page carries out a press later, on whatever item it shows by then, and the dialog holds
  // the page still until it is answered: the address read now names the item the deletion would
  // take. Another item's dialog is dismissed (left open when it has no cancel button).
  if (w.run.AddressChecks && !AddressNamesJudged(w)) {
    ElementRef cancel;
    if (uia::uiFindElement(ctx, cancel,
                           {.name = w.ids.trash_cancel_name, .control_type = uia::kButton},
                           TreeScope::Children, dialog, 1s))
      (void)uia::uiPress(ctx, cancel);  // the message below says what happened either way
    return FailureOf(Failed::PressWithheld);
  }
  if (!uia::uiPress(ctx, confirm)) return FailureOf(Failed::ConfirmNotPressed);
  return std::nullopt;
}

// The next button would act now (the item shown has one after it).
bool NextButtonActs(WalkContext& w) {
  uia::InvokePatternRef pattern;
  return uia::uiWaitPattern(w.uia, w.run.elm.elmNextButton,
                            uia::kIsInvokePatternAvailablePropertyId, uia::kInvokePatternId,
                            pattern) &&
         pattern;
}

// The marks of the panel after the first "詳細" heading of the viewer, read at once.
PanelMarks MarksOfPanelShown(WalkContext& w) {
  auto& ctx = w.uia;
  const auto& viewer = w.run.elm.elmViewer;
  auto condition =
      uia::uiBuildCondition(ctx, {.name = w.ids.details_heading, .control_type = uia::kText});
  if (!viewer || !condition || !ctx.ControlWalker) return {};
  auto heading = viewer->FindFirst(TreeScope::Subtree, condition);
  if (!heading.ok() || !heading.value) return {};
  auto list = ctx.ControlWalker->GetNextSiblingElement(heading.value);
  if (!list.ok() || !list.value) return {};
  return ReadPanelMarks(w, list.value);
}

// Finds the element after the info panel's "詳細" heading, stepping back and forth once when it
// is missing; `stepped` tells whether it did, and `shown_back`, when given, gets the marks of the
// panel shown while it was stepped back.
Located Locate(WalkContext& w, bool& stepped, PanelMarks* shown_back) {
  auto& ctx = w.uia;
  auto& elm = w.run.elm;
  stepped = false;
  ElementRef details;
  if (!FindDetails(w, details)) {
    if (!WriteRowOrAsk(w, RetryLine())) return Located::LogCancelled;
    if (!uia::uiFindElement(ctx, elm.elmPrevButton,
                            {.name = w.ids.prev_button_name, .control_type = uia::kButton},
                            TreeScope::Subtree, elm.elmViewer, 1s))
      return Located::Failed;
    if (!uia::uiPress(ctx, elm.elmPrevButton)) return Located::Failed;
    stepped = true;
    ctx.clock.Sleep(200ms);
    if (shown_back) *shown_back = MarksOfPanelShown(w);
    if (!uia::uiPress(ctx, elm.elmNextButton)) return Located::Failed;
    ctx.clock.Sleep(200ms);
    if (!FindDetails(w, details)) return Located::Failed;
  }
  if (!uia::uiNextSibling(ctx, elm.elmInfoList, details, 1)) return Located::Failed;
  return Located::Found;
}

enum class Moved { Next, LibraryEnd, TimedOut, InfoListLost, LogCancelled };

// What the walk keeps of the items it judged, to tell the next item from one shown again.
struct SeenItems {
  std::string judged_key;          // the address's item key when the item judged last was read
  std::set<std::string> all_keys;  // ... and of every item judged
  // The two items judged last that are still in the library, the later first: a step back
  // shows the one before the item shown, which is one of them.
  bool kept = false;
  std::string kept_key;
  PanelMarks kept_marks;
  PanelMarks kept_before_marks;
  // The items that a step back and forth showed again, or stepped away from: their old panels
  // may linger in the page.
  std::vector<PanelMarks> lingering;

  // A panel of such an item, by its date row and its file row; a panel whose file row could not
  // be read (it may be going) is taken for one by its date row.
  bool Lingering(const PanelMarks& marks) const {
    return std::any_of(lingering.begin(), lingering.end(), [&marks](const PanelMarks& item) {
      return item.date == marks.date &&
             (item.file == marks.file || item.file.empty() || marks.file.empty());
    });
  }
  void AddLingering(const PanelMarks& marks) {
    if (!marks.date.empty() &&
        std::find(lingering.begin(), lingering.end(), marks) == lingering.end())
      lingering.push_back(marks);
  }
};

// Waits, within what remains of the wait that began at `t0` and at most 1 s, for the page's
// address to name another item than `judged_key`; the key it names then, or none.
std::optional<std::string> AwaitAnotherKey(WalkContext& w, WaitTime t0,
                                           const std::string& judged_key) {
  auto& ctx = w.uia;
  const WaitTime start = ctx.clock.WaitClock();
  while (true) {
    std::optional<std::string> key = ReadShownKey(w);
    if (key && *key != judged_key) return key;
    if (!uia::TimeRemainsUnder(ctx.clock, start, 1s) ||
        !uia::TimeRemainsNotOver(ctx.clock, t0, ctx.DefaultWait))
      return std::nullopt;
    uia::PauseAndPump(ctx, 25ms);
  }
}

// The wait, from `t0`, for the viewer to leave the item judged last, which locates the next item's
// info list. A failed read of the old list is not proof: the viewer has moved on only once the
// info list found is another element than the one judged, and the viewer shows no other panel
// beside it, and it is not the panel of an item that a step back and forth showed again (by its
// date and file rows). While the address is checked it must name another item than the one
// judged last; one that does not within a second ends the address checks for the run. After a
// deletion, the item kept last shown again is the end of the library: named by the address, or
// read by its date and file rows with nothing after it. `stepped` is set when the walk steps back
// and forth on the way.
class NextItemWait {
 public:
  NextItemWait(WalkContext& walk, bool deleted, SeenItems& seen_items, bool& stepped_on_the_way)
      : w(walk),
        ctx(walk.uia),
        elm(walk.run.elm),
        after_deletion(deleted),
        seen(seen_items),
        stepped(stepped_on_the_way),
        waiting_on(elm.elmInfoList),
        watch(seen_items.judged_key) {}

  // One look at the page, after a pause: how the wait ends, or none to look again.
  std::optional<Moved> Look(WaitTime t0) {
    uia::PauseAndPump(ctx, 25ms);
    const bool looked = w.run.AddressChecks && watch.Look(w, false);
    if (waiting_on && uia::uiPollAlive(ctx, waiting_on, 0ms, 25ms)) return std::nullopt;
    if (w.run.AddressChecks && !looked) watch.Look(w, true);
    uia::PauseAndPump(ctx);
    // After the last remaining item went to the trash the page leaves the viewer.
    if (after_deletion && !uia::uiWaitAlive(ctx, elm.elmViewer, 1s)) return Moved::LibraryEnd;
    bool stepped_now = false;
    PanelMarks shown_back;
    switch (Locate(w, stepped_now, &shown_back)) {
      case Located::Found:
        break;
      case Located::Failed:
        return Moved::InfoListLost;
      case Located::LogCancelled:
        return Moved::LogCancelled;
    }
    if (stepped_now) {
      // The step back showed again the item before the one the viewer showed: the item kept
      // last, or the one before it when that was the item shown, or one the page passed over.
      stepped = true;
      seen.AddLingering(shown_back);
      seen.AddLingering(seen.kept_marks);
      seen.AddLingering(seen.kept_before_marks);
    }
    // An old panel still beside the new one: the page has not settled on one item yet. The
    // search finds the old panel first; the walk waits for it to go.
    ElementRef heading;
    const int32_t headings = DetailsHeadings(w, heading);
    waiting_on = headings > 1 ? elm.elmInfoList : nullptr;
    if (headings != 1) return std::nullopt;
    const uia::RuntimeId id = InfoListId(w);
    if (id.empty()) return std::nullopt;  // not known to be another list: look again
    waiting_on = elm.elmInfoList;
    // With no id of the judged list, only the check before a deletion can tell them apart.
    if (!w.run.Judged.list_id.empty() && uia::SameRuntimeId(id, w.run.Judged.list_id))
      return std::nullopt;
    // A list of an item the page has since left by itself: wait for it to go.
    if (w.run.AddressChecks && watch.Left(id)) return std::nullopt;
    PanelMarks marks;
    if (after_deletion || !seen.lingering.empty()) {
      marks = ReadPanelMarks(w, elm.elmInfoList);
      if (marks == PanelMarks{}) {
        waiting_on = nullptr;  // a list that no longer answers tells nothing: look again
        return std::nullopt;
      }
    }
    std::optional<std::string> key;
    if (w.run.AddressChecks) {
      key = ReadShownKey(w);
      if (!key || *key == seen.judged_key) {
        if (seen.Lingering(marks))
          return std::nullopt;  // still an item of a step: wait for it to go
        // The address has not moved on yet: give it a moment, then look at the page afresh.
        if (!AwaitAnotherKey(w, t0, seen.judged_key))
          w.run.AddressChecks = false;  // the address does not follow the viewer
        waiting_on = nullptr;
        return std::nullopt;
      }
    }
    if (key && seen.all_keys.count(*key) != 0) {
      // The page shows an item already judged: the item kept last again, after the last item
      // went to the trash, is the end of the library; any other is a step's and will go.
      if (after_deletion && seen.kept && *key == seen.kept_key) return Moved::LibraryEnd;
      return std::nullopt;
    }
    // The item kept last read again with nothing after it is the end of the library too, whatever
    // the address says: an address that lags may still name another item. (An item that merely
    // reads the same has an item after it, and is judged as any other; one that has none, the
    // same upload twice at the very end, is left alone.)
    if (after_deletion && seen.kept && marks == seen.kept_marks && !NextButtonActs(w))
      return Moved::LibraryEnd;
    if (seen.Lingering(marks)) return std::nullopt;  // a panel left over: wait for it to go
    return Moved::Next;
  }

 private:
  WalkContext& w;
  uia::UiaContext& ctx;
  ViewerElements& elm;
  const bool after_deletion;
  SeenItems& seen;
  bool& stepped;
  // The list the walk waits to see go; none when the next look should locate again at once.
  ElementRef waiting_on;
  AddressWatch watch;
};

Moved WaitForNextItem(WalkContext& w, bool after_deletion, WaitTime t0, SeenItems& seen,
                      bool& stepped) {
  NextItemWait wait(w, after_deletion, seen, stepped);
  std::optional<Moved> moved;
  const uia::PollEnd end = uia::PollUntil(
      w.uia.clock, t0, w.uia.DefaultWait, uia::TimeRemainsNotOver,
      [&moved] { return moved.has_value(); },
      [&] {
        moved = wait.Look(t0);
        return true;
      });
  return end == uia::PollEnd::Met ? *moved : Moved::TimedOut;
}

std::string ItemStatus(int64_t n, int64_t targets, const ItemInfo& info) {
  return "No." + PadNumber(n, 4) + "  削除対象：" + PadNumber(targets, 4) + "件  " +
         info.Timestamp + "  " + info.FileName;
}

std::string EndStatus(const RunState& run) {
  return "処理件数：" + PadNumber(run.ProcessedCount, 4) + "件　　削除対象：" +
         PadNumber(run.TargetCount, 4) + "件";
}

// How a step of the walk leaves it: going on to the next step, or ended (as asked, at the
// library's end, or after an error).
enum class Next { GoOn, End, EndInError };

// One walk over the viewer's items, and what it carries from one item to the next.
class Walk {
 public:
  explicit Walk(WalkContext& w) : w_(w), run_(w.run) {}

  bool Run() {
    Next next = Start();
    while (next == Next::GoOn) next = Item();
    w_.window.SetText(Ctl::txtMsg, EndStatus(run_));
    return next == Next::End;
  }

 private:
  // The walk stops after an error: what stopped it first, when it is to be told, then the stop.
  Next ErrorStop(std::optional<Failure> failure = std::nullopt) {
    if (failure) ShowFailure(w_, *failure);
    ShowFailure(w_, FailureOf(Failed::ErrorStop));
    return Next::EndInError;
  }

  Next Start() {
    if (!w_.log.BeginLog()) {
      // The log is the only record of what is deleted: the user decides whether to go on without.
      if (ShowFailure(w_, FailureOf(Failed::LogNotBegun, run_.LogFilePath)) != MsgAnswer::Yes)
        return Next::EndInError;
      w_.log.GoOnWithoutLog();
    }
    run_.RunItems.clear();
    run_.RunItems.emplace_back();
    run_.Judged = {};
    // A page whose address names no item at the start is walked by its panels alone.
    run_.AddressChecks = ReadShownKey(w_).has_value();
    return Next::GoOn;
  }

  Next Item() {
    w_.uia.pump.DoEvents();
    ++n_;
    if (!located_) {
      if (const Next next = LocateFirst(); next != Next::GoOn) return next;
    }
    located_ = false;
    if (run_.StopRequested) return Next::End;
    run_.Judged = {};
    run_.Judged.list_id = InfoListId(w_);
    if (run_.AddressChecks) run_.Judged.key = ReadShownKey(w_).value_or(std::string());
    const Judgement judged = JudgeItem(w_);
    if (judged.failure) ShowFailure(w_, *judged.failure);
    if (run_.StopRequested) return Next::End;
    if (judged.past_end()) {
      ShowFailure(w_, FailureOf(Failed::PastEnd));
      return Next::End;
    }
    if (const Next next = Settle(judged); next != Next::GoOn) return next;
    return MoveOn();
  }

  // The first item: a step back and forth here shows an item the walk may see again.
  Next LocateFirst() {
    PanelMarks shown_back;
    switch (Locate(w_, stepped_, &shown_back)) {
      case Located::Found:
        break;
      case Located::Failed:
        return ErrorStop(FailureOf(Failed::InfoListNotFound));
      case Located::LogCancelled:
        return Next::EndInError;
    }
    seen_.AddLingering(shown_back);
    return Next::GoOn;
  }

  // The judged item: to the trash when it is a target of a real run, counted, told and logged.
  Next Settle(const Judgement& judged) {
    after_deletion_ = false;
    ++run_.ProcessedCount;
    seen_.judged_key = run_.Judged.key;
    if (!run_.Judged.key.empty()) seen_.all_keys.insert(run_.Judged.key);
    // The panel's marks, the file row read now when the judging stopped before it.
    PanelMarks marks{run_.Judged.date_name, run_.Judged.file_name};
    if ((!judged.target() || stepped_) && (marks.date.empty() || marks.file.empty())) {
      const PanelMarks read = ReadPanelMarks(w_, run_.elm.elmInfoList);
      if (marks.date.empty()) marks.date = read.date;
      if (marks.file.empty()) marks.file = read.file;
    }
    if (judged.target()) {
      if (!run_.TestMode) {
        if (std::optional<Failure> failed = DeleteItem(w_)) return ErrorStop(std::move(failed));
        after_deletion_ = true;
      }
      ++run_.TargetCount;
    }
    if (!after_deletion_) {
      seen_.kept = true;
      seen_.kept_key = run_.Judged.key;
      seen_.kept_before_marks = seen_.kept_marks;
      seen_.kept_marks = marks;
    }
    // After a step back and forth, the item the walk stepped away from was shown again.
    if (stepped_) seen_.AddLingering(marks);
    w_.window.SetText(Ctl::txtMsg,
                      ItemStatus(n_, run_.TargetCount, run_.RunItems[judged.position]));
    if (!WriteRowOrAsk(w_, NumberedRow(n_, judged.row))) return Next::EndInError;
    if (!judged.read()) return ErrorStop();
    if (run_.StopRequested) return Next::End;
    return Next::GoOn;
  }

  // On to the next item: the next button unless the item went to the trash, then the wait.
  Next MoveOn() {
    if (!after_deletion_ && !uia::uiPress(w_.uia, run_.elm.elmNextButton)) return Next::End;
    stepped_ = false;
    switch (WaitForNextItem(w_, after_deletion_, w_.uia.clock.WaitClock(), seen_, stepped_)) {
      case Moved::Next:
        located_ = true;
        return Next::GoOn;
      case Moved::LibraryEnd:
        return Next::End;
      case Moved::TimedOut:
        // A page that is not shown does not move on: when Edge is minimised, that is said first.
        if (EdgeMinimized(w_)) return ErrorStop(FailureOf(Failed::EdgeMinimizedInWalk));
        ShowFailure(w_, FailureOf(Failed::NextItemNotShown));
        return Next::EndInError;
      case Moved::InfoListLost:
        return ErrorStop(FailureOf(Failed::InfoListNotFound));
      case Moved::LogCancelled:
        return Next::EndInError;
    }
    return Next::EndInError;
  }

  WalkContext& w_;
  RunState& run_;
  int64_t n_ = 0;
  bool located_ = false;         // the next item's info list was located while waiting
  bool stepped_ = false;         // ... after a step back and forth
  bool after_deletion_ = false;  // the item judged last went to the trash
  SeenItems seen_;
};

}  // namespace

bool LocateInfoList(WalkContext& w) {
  bool stepped = false;
  return LocateInfoList(w, stepped);
}

bool LocateInfoList(WalkContext& w, bool& stepped, PanelMarks* shown_back) {
  switch (Locate(w, stepped, shown_back)) {
    case Located::Found:
      return true;
    case Located::Failed:
      ShowFailure(w, FailureOf(Failed::InfoListNotFound));
      return false;
    case Located::LogCancelled:
      return false;
  }
  return false;
}

bool WalkItems(WalkContext& w) {
  return Walk(w).Run();
}

}  // namespace trel
