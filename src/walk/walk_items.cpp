#include "walk/walk_items.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "common/text.h"
#include "edge/page_ids.h"
#include "uia/call_failure.h"
#include "uia/element_actions.h"
#include "uia/element_search.h"
#include "uia/look_until.h"
#include "uia/polling.h"
#include "walk/address_watch.h"
#include "walk/failure.h"
#include "walk/judge_item.h"
#include "walk/log_row.h"
#include "walk/minimized_edge.h"
#include "walk/shown_item.h"
#include "walk/walk_observations.h"

namespace trel {

using namespace std::chrono_literals;
namespace {

using uia::ElementRef;
using uia::TreeScope;

// A "詳細" heading of the viewer that answers, in a look.
struct HeadingFound {
  uia::SnapshotRef look;
  int32_t heading = uia::Snapshot::kNone;
};

// Looks at the viewer, after the pause before each look, until a look shows a "詳細" heading that
// answers or `wait` has passed; a look the platform fails with E_FAIL (a page rebuilding) or of a
// viewer that does not answer yet is taken again, any other failure gives up.
std::optional<HeadingFound> FindDetails(WalkContext& w, std::chrono::milliseconds wait = 1s) {
  auto& ctx = w.uia;
  const ElementRef& viewer = w.run.elm.elmViewer;
  if (!ctx.Automation || !viewer) return std::nullopt;
  const uia::LookUntilEnd looked = uia::uiLookUntil(
      ctx, viewer, TreeScope::Subtree, wait,
      [&w](const uia::Snapshot& look) {
        NoteLook(w, look);
        const int32_t heading = look.FindFirst(
            0, TreeScope::Descendants, {.name = w.ids.details_heading, .control_type = uia::kText});
        return heading != uia::Snapshot::kNone && look.at(heading).NameRead()
                   ? heading
                   : uia::Snapshot::kNone;
      },
      nullptr, &ctx.Looks);
  if (looked.end != uia::PollEnd::Met) {
    uia::NoteFailure(
        ctx, "TakeSnapshot", looked.status,
        looked.end == uia::PollEnd::GaveUp
            ? "a look at the viewer failed"
            : "no details heading that answers within " + std::to_string(wait.count()) + " ms",
        uia::CallSite::Current());
    return std::nullopt;
  }
  return HeadingFound{looked.look, looked.at};
}

// The info list: the element after the heading found, read after the pause before a step in a
// new look at the viewer, which the walk then reads the panel from (the look that found the
// heading is older than the pause: under a lagging tree it may show a panel the page has since
// changed). False when the heading is no longer there or nothing follows it.
bool TakeInfoListAfter(WalkContext& w, const HeadingFound& found) {
  auto& elm = w.run.elm;
  elm.elmInfoList.reset();
  elm.InfoListLook.reset();
  elm.InfoListAt = uia::Snapshot::kNone;
  const uia::RuntimeId& heading_id = found.look->at(found.heading).runtime_id;
  uia::PauseAndPump(w.uia);
  const uia::SnapshotRef look = TakeViewerLook(w);
  if (!look) return false;
  const int32_t heading =
      heading_id.empty() ? uia::Snapshot::kNone : look->WithRuntimeId(heading_id);
  const int32_t list = InfoListAfter(*look, heading);
  if (list == uia::Snapshot::kNone) {
    uia::NoteFailure(w.uia, "TakeSnapshot", uia::kOk, "nothing follows the details heading",
                     uia::CallSite::Current());
    return false;
  }
  elm.elmInfoList = look->at(list).element;
  elm.InfoListLook = look;
  elm.InfoListAt = list;
  return true;
}

// The info list after a "詳細" heading found within `wait`. A heading that has gone by the look
// after the pause, or has nothing after it, was of a panel the page was taking away: the heading
// is looked for again in the time left.
bool FindInfoList(WalkContext& w, std::chrono::milliseconds wait) {
  const WaitTime start = w.uia.clock.WaitClock();
  while (true) {
    const auto left =
        wait - std::chrono::duration_cast<std::chrono::milliseconds>(Elapsed(w.uia.clock, start));
    if (left <= 0ms) return false;
    const std::optional<HeadingFound> details = FindDetails(w, left);
    if (!details) return false;
    if (TakeInfoListAfter(w, *details)) return true;
  }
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

// ViewerGone: no panel was found, and the viewer itself no longer answers.
enum class Located { Found, Failed, ViewerGone, LogCancelled };

// The runtime id of the info list located last, as the look it was located in gave it; empty
// when it gave none.
uia::RuntimeId InfoListId(WalkContext& w) {
  const auto& elm = w.run.elm;
  if (!elm.InfoListLook || elm.InfoListAt == uia::Snapshot::kNone) return {};
  return elm.InfoListLook->at(elm.InfoListAt).runtime_id;
}

// The date row and the file row of the info list located last, as that look showed them.
PanelMarks LocatedMarks(WalkContext& w) {
  const auto& elm = w.run.elm;
  if (!elm.InfoListLook) return {};
  return PanelMarksIn(w, *elm.InfoListLook, elm.InfoListAt);
}

// The element's runtime id, read once and kept; empty when the element gives none.
const uia::RuntimeId& RuntimeIdOnce(const ElementRef& element, uia::RuntimeId& kept) {
  if (kept.empty() && element) {
    auto id = element->GetRuntimeId();
    if (id.ok()) kept = id.value;
  }
  return kept;
}

// The element with this runtime id answers a Name read in the look, and its name is `name`.
bool NameIs(const uia::Snapshot& look, const uia::RuntimeId& id, const std::string& name) {
  const int32_t at = look.WithRuntimeId(id);
  return at != uia::Snapshot::kNone && look.at(at).NameRead() && look.at(at).name == name;
}

// How many "詳細" headings a look at the viewer holds (-1: the viewer does not answer).
int32_t HeadingCount(WalkContext& w, const uia::Snapshot* look) {
  return look ? static_cast<int32_t>(DetailsHeadingsIn(w, *look).size()) : -1;
}

// What the page, read now, shows of the panel that was judged.
enum class PanelShown {
  Judged,   // the judged info list answers, is the one info list of the viewer and reads as judged
  Other,    // anything else that answers
  Nothing,  // no "詳細" heading and the judged list does not answer: the page shows no panel
};

// Reads the page's panel in one look, so that the page has no time to change before the press
// that follows: the judged info list answers, it is the one info list of the viewer (the element
// after the one "詳細" heading there), and its date row and file row read as they were judged.
PanelShown ReadPanelShown(WalkContext& w) {
  const auto& elm = w.run.elm;
  JudgedPanel& judged = w.run.Judged;
  if (judged.list_id.empty() || !judged.date_row || !judged.file_row) return PanelShown::Other;
  const uia::RuntimeId& date_id = RuntimeIdOnce(judged.date_row, judged.date_row_id);
  const uia::RuntimeId& file_id = RuntimeIdOnce(judged.file_row, judged.file_row_id);
  // Taken anew: a change the platform has not told of yet must not hide behind the press.
  const uia::SnapshotRef look = TakeViewerLook(w, ViewerLook::Anew);
  bool answers = false;
  if (look) {
    const int32_t list = look->WithRuntimeId(judged.list_id);
    answers = list != uia::Snapshot::kNone && look->at(list).NameRead();
  } else {
    // The viewer does not answer: whether the list still does is asked of the list itself.
    answers = elm.elmInfoList && elm.elmInfoList->CurrentName().ok();
  }
  const int32_t headings = HeadingCount(w, look.get());
  if (!answers) return headings <= 0 ? PanelShown::Nothing : PanelShown::Other;
  if (headings != 1) return PanelShown::Other;
  const int32_t shown = InfoListAfter(*look, DetailsHeadingsIn(w, *look).front());
  if (shown == uia::Snapshot::kNone ||
      !uia::SameRuntimeId(look->at(shown).runtime_id, judged.list_id))
    return PanelShown::Other;
  if (!NameIs(*look, date_id, judged.date_name) || !NameIs(*look, file_id, judged.file_name))
    return PanelShown::Other;
  judged.shown_at = w.uia.clock.WaitClock();
  return PanelShown::Judged;
}

// The page's address, read now, names the item whose panel was judged, and has not moved on by
// itself since the walk began reading that panel, which was then not one of an item left.
bool AddressShowsJudged(WalkContext& w, AddressWatch& watch) {
  const JudgedPanel& judged = w.run.Judged;
  const std::optional<std::string> key = watch.Read(w);
  return !judged.key.empty() && key && *key == judged.key &&
         watch.SelfMoves() == judged.address_moves && !watch.Left(w, judged.list_id);
}

// On a page whose address does not name the item: the address, read now, is the one it was when
// the walk began reading the judged panel, or differs from it only by changes that the walk's
// presses owed then, and has not changed by itself since (none then: nothing to compare). Under
// a lagging tree one read may take in several changes: one owed and a move by itself after it,
// read as one, are not told apart.
bool WholeAddressUnchanged(WalkContext& w, AddressWatch& watch) {
  const JudgedPanel& judged = w.run.Judged;
  if (!judged.address) return true;
  (void)watch.Read(w);
  const bool owed_came = watch.Owed() < judged.owed_changes;
  return (watch.WholeAddress() == judged.address || owed_came) &&
         watch.SelfMoves() == judged.address_moves && !watch.Left(w, judged.list_id);
}

// The address says the page shows the judged item: by its item key while the address is checked,
// else by not having changed.
bool AddressAgrees(WalkContext& w, AddressWatch& watch) {
  return w.run.Address == AddressMode::ItemKey ? AddressShowsJudged(w, watch)
                                               : WholeAddressUnchanged(w, watch);
}

// True when the page, read now, still shows the panel that was judged, and its address names the
// item it named when the reading began.
bool StillShowsJudged(WalkContext& w, AddressWatch& watch) {
  if (ReadPanelShown(w) != PanelShown::Judged) return false;
  return AddressAgrees(w, watch);
}

// A page that shows no panel behind its dialog is known by its address alone, and stands still
// there: a move the page made after the last look that showed the judged panel, before its dialog
// came, still owes its address change, which comes within the address's limit of that look. A
// page that hides nothing may instead be between two panels (the next item's comes late): the
// panel it then shows tells the move too. The page is read until then; true when the address named
// the judged item all along and no other item's panel came.
bool AddressStaysOnJudged(WalkContext& w, AddressWatch& watch) {
  auto& ctx = w.uia;
  if (!AddressShowsJudged(w, watch)) return false;
  const std::optional<WaitTime>& seen = w.run.Judged.shown_at;
  if (!seen) return false;
  const auto limit = AddressWatch::kOwedFor;
  bool moved = false;
  (void)uia::PollUntil(
      ctx.clock, *seen, limit, uia::TimeRemainsUnder, [&moved] { return moved; },
      [&] {
        uia::PauseAndPump(ctx, 25ms);
        moved = ReadPanelShown(w) == PanelShown::Other || !AddressShowsJudged(w, watch);
        return true;
      });
  return !moved;
}

// With the confirmation dialog up, the page stands still until it is answered, and the dialog is
// for the item the page shows: the page behind it must show the judged item as it did before the
// press. A page that shows no panel behind its dialog is known by its address alone there; with
// no address either, nothing tells which item the dialog is for.
bool DialogIsForJudged(WalkContext& w, AddressWatch& watch) {
  switch (ReadPanelShown(w)) {
    case PanelShown::Judged:
      return AddressAgrees(w, watch);
    case PanelShown::Nothing:
      if (w.run.Address != AddressMode::ItemKey || !AddressStaysOnJudged(w, watch)) return false;
      w.run.DialogPanelCheck = false;
      return true;
    case PanelShown::Other:
      return false;
  }
  return false;
}

// Waits up to 5 s for the trash button to answer, looking every 25 ms. A page that hides the
// button for a while has the browser drop its element and build a new one when it shows again:
// while the one held does not answer, the button is looked for anew in the viewer's toolbar.
bool TrashButtonAnswers(WalkContext& w) {
  auto& ctx = w.uia;
  auto& elm = w.run.elm;
  auto condition =
      uia::uiBuildCondition(ctx, {.name = w.ids.trash_button_name, .control_type = uia::kButton});
  auto answers = [&elm] { return elm.elmTrashButton && elm.elmTrashButton->CurrentName().ok(); };
  bool alive = answers();
  const WaitTime start = ctx.clock.WaitClock();
  const uia::PollEnd end = uia::PollUntil(
      ctx.clock, start, 5s, uia::TimeRemainsUnder, [&alive] { return alive; },
      [&] {
        ctx.clock.Sleep(25ms);
        alive = answers();
        if (!alive && condition && elm.elmViewerToolbar) {
          auto found = elm.elmViewerToolbar->FindFirst(TreeScope::Children, condition);
          if (found.ok() && found.value) {
            elm.elmTrashButton = found.value;
            alive = answers();
          }
        }
        return true;
      });
  // The pause follows every look within the limit, a live answer's too.
  if (end == uia::PollEnd::Met && uia::TimeRemainsUnder(ctx.clock, start, 5s))
    ctx.clock.Sleep(25ms);
  if (end != uia::PollEnd::Met) {
    const uia::Status status =
        elm.elmTrashButton ? elm.elmTrashButton->CurrentName().status : uia::kOk;
    uia::NoteFailure(ctx, "CurrentName", status, "the trash button did not answer within 5000 ms",
                     uia::CallSite::Current());
  }
  return end == uia::PollEnd::Met;
}

// Waits up to 5 s for the confirmation dialog, reading the page at every look before it comes:
// `left` is set when a look found the page no longer showing the judged item, for a press that
// the page carries out late lands on whatever item it shows by then.
bool WaitForDialog(WalkContext& w, AddressWatch& watch, ElementRef& dialog, bool& left) {
  auto& ctx = w.uia;
  const ElementRef& document = w.run.elm.elmDocument;
  dialog.reset();
  if (!uia::uiWaitAlive(ctx, document, 1s)) return false;
  auto condition = uia::uiBuildCondition(
      ctx, {.control_type = uia::kWindow, .class_name = w.ids.trash_dialog_class});
  if (!condition) return false;
  uia::Status status = uia::kOk;
  const uia::PollEnd found = uia::PollUntil(
      ctx.clock, 5s, uia::TimeRemainsUnder, [&dialog] { return dialog != nullptr; },
      [&] {
        uia::PauseAndPump(ctx);
        // The page is read before the search: a page that hides its panel behind its dialog
        // hides it in the update that brings the dialog, which the search then finds.
        const bool shows_judged = StillShowsJudged(w, watch);
        auto search = document->FindFirst(TreeScope::Subtree, condition);
        status = search.status;
        if (search.ok() && search.value) {
          dialog = search.value;
          return true;
        }
        if (!search.ok() && search.status != uia::kEFail) return false;
        if (!shows_judged) left = true;
        return true;
      });
  if (found != uia::PollEnd::Met)
    uia::NoteFailure(ctx, "FindFirst", status,
                     found == uia::PollEnd::GaveUp ? "the search for the confirmation dialog failed"
                                                   : "no confirmation dialog within 5000 ms",
                     uia::CallSite::Current());
  return found == uia::PollEnd::Met;
}

// A button of the dialog: looked for in a look at the dialog, after the pause before each look,
// until one shows it answering or a second has passed. The look holds what pressing it needs.
std::optional<uia::SnapshotNode> FindInDialog(WalkContext& w, const ElementRef& dialog,
                                              const std::string& name) {
  auto& ctx = w.uia;
  if (!ctx.Automation) return std::nullopt;
  const uia::LookUntilEnd looked =
      uia::uiLookUntil(ctx, dialog, TreeScope::Children, 1s, [&name](const uia::Snapshot& look) {
        const int32_t button =
            look.FindFirst(0, TreeScope::Children, {.name = name, .control_type = uia::kButton});
        return button != uia::Snapshot::kNone && look.at(button).NameRead() ? button
                                                                            : uia::Snapshot::kNone;
      });
  if (looked.end != uia::PollEnd::Met) {
    uia::NoteFailure(ctx, "TakeSnapshot", looked.status,
                     "no button \"" + name + "\" that answers in the dialog within 1000 ms",
                     uia::CallSite::Current());
    return std::nullopt;
  }
  return looked.look->at(looked.at);
}

// Moves the item shown to the trash and confirms the page's dialog, if the page still shows the
// item that was judged, before the press and again behind the dialog; what stopped it, if
// anything did. `dialog` gets the dialog confirmed: whether the deletion happened is told by what
// the page does next. `file` is the item's file name, for the person.
std::optional<Failure> DeleteItem(WalkContext& w, AddressWatch& watch, const std::string& file,
                                  ElementRef& dialog) {
  auto& ctx = w.uia;
  auto& elm = w.run.elm;
  if (!TrashButtonAnswers(w)) return FailureOf(Failed::TrashNotEnabled);
  // The page is checked between the wait for the button and the call that presses it.
  switch (uia::uiPressChecked(ctx, elm.elmTrashButton,
                              [&w, &watch] { return StillShowsJudged(w, watch); })) {
    case uia::PressOutcome::NotPressable:
      return FailureOf(Failed::TrashNotPressed);
    case uia::PressOutcome::Withheld:
      return FailureOf(Failed::PressWithheld);
    case uia::PressOutcome::Pressed:
    case uia::PressOutcome::InvokeFailed:  // the dialog, or none, tells what the press did
      NotePress(w, "trash");
      break;
  }
  bool left = false;
  if (!WaitForDialog(w, watch, dialog, left)) return FailureOf(Failed::ConfirmNotPressed);
  const std::optional<uia::SnapshotNode> confirm = FindInDialog(w, dialog, w.ids.trash_button_name);
  if (!confirm) return FailureOf(Failed::ConfirmNotPressed);
  // The page carries out a press later, on whatever item it shows by then, and the dialog holds
  // the page still until it is answered: the page read now shows the item the deletion would
  // take, unless it left the judged item before its dialog came. Another item's dialog is
  // dismissed (left open when it has no cancel button).
  if (left || !DialogIsForJudged(w, watch)) {
    if (const auto cancel = FindInDialog(w, dialog, w.ids.trash_cancel_name)) {
      NotePress(w, "cancel");
      (void)uia::uiPressInLook(ctx, *cancel);  // the message below says what happened either way
    }
    return FailureOf(Failed::PressWithheld);
  }
  NotePress(w, "confirm");
  switch (uia::uiPressInLook(ctx, *confirm)) {
    case uia::PressOutcome::Pressed:
      break;
    case uia::PressOutcome::InvokeFailed:
      // The page refused the press, or says so after acting on it: the item may be in the trash.
      return FailureOf(Failed::DeletionNotSeen, file);
    case uia::PressOutcome::NotPressable:
    case uia::PressOutcome::Withheld:
      return FailureOf(Failed::ConfirmNotPressed);
  }
  watch.Pressed();  // the viewer moves on from the deleted item by itself
  return std::nullopt;
}

// Presses the next button. When the look at the viewer in which the item shown was located
// shows the button answering, enabled and offering Invoke, the pattern that look fetched with it
// is called; a call that reports a failure, or a look that shows anything else, has it pressed the
// whole way, as any element is.
bool PressNextButton(WalkContext& w) {
  auto& elm = w.run.elm;
  NotePress(w, "next");
  if (elm.InfoListLook && elm.elmNextButton) {
    const uia::RuntimeId& id = RuntimeIdOnce(elm.elmNextButton, elm.NextButtonId);
    const int32_t at = id.empty() ? uia::Snapshot::kNone : elm.InfoListLook->WithRuntimeId(id);
    if (at != uia::Snapshot::kNone) {
      const uia::SnapshotNode& node = elm.InfoListLook->at(at);
      if (node.NameRead() && node.properties_read && node.enabled && node.invoke_available) {
        switch (uia::uiPressInLook(w.uia, node)) {
          case uia::PressOutcome::Pressed:
            return true;
          case uia::PressOutcome::InvokeFailed:
            break;
          case uia::PressOutcome::NotPressable:
          case uia::PressOutcome::Withheld:
            return false;
        }
      }
    }
  }
  return uia::uiPress(w.uia, elm.elmNextButton);
}

// The next button would act now (the item shown has one after it).
bool NextButtonActs(WalkContext& w) {
  uia::InvokePatternRef pattern;
  return uia::uiWaitPattern(w.uia, w.run.elm.elmNextButton,
                            uia::kIsInvokePatternAvailablePropertyId, uia::kInvokePatternId,
                            pattern) &&
         pattern;
}

// What a step back and forth showed while it was stepped back: the marks of the panel found
// first, and every info list then in the viewer.
struct ShownBack {
  PanelMarks marks;
  std::vector<uia::RuntimeId> lists;
};

// The marks of the panel after the first "詳細" heading of the viewer, and every info list
// then in the viewer, in one look.
ShownBack ReadShownBack(WalkContext& w) {
  const uia::SnapshotRef look = TakeViewerLook(w);
  if (!look) return {};
  const std::vector<int32_t> headings = DetailsHeadingsIn(w, *look);
  const int32_t first = headings.empty() ? uia::Snapshot::kNone : headings.front();
  return {PanelMarksIn(w, *look, InfoListAfter(*look, first)), InfoListIdsIn(w, *look)};
}

// Finds the element after the info panel's "詳細" heading, stepping back and forth once when it
// is missing; `stepped` tells whether it did, and `shown_back`, when given, gets what the page
// showed while it was stepped back. The watch, when given, is told of the step's presses.
Located Locate(WalkContext& w, bool& stepped, ShownBack* shown_back, AddressWatch* watch) {
  auto& ctx = w.uia;
  auto& elm = w.run.elm;
  stepped = false;
  if (!FindInfoList(w, 1s)) {
    // A page that left its viewer (a lagging tree shows it late) has no panel to step to.
    if (!uia::uiWaitAlive(ctx, elm.elmViewer, 0ms)) return Located::ViewerGone;
    if (!WriteRowOrAsk(w, RetryLine())) return Located::LogCancelled;
    if (!uia::uiFindElement(ctx, elm.elmPrevButton,
                            {.name = w.ids.prev_button_name, .control_type = uia::kButton},
                            TreeScope::Subtree, elm.elmViewer, 1s)) {
      // Nothing before the item shown to step back to (the items before it went to the trash):
      // its panel, late, is waited for as long as the walk waits for an item.
      return FindInfoList(w, 8s) ? Located::Found : Located::Failed;
    }
    if (watch) watch->StepBegins(ctx.clock.WaitClock());
    NotePress(w, "prev");
    if (!uia::uiPress(ctx, elm.elmPrevButton)) return Located::Failed;
    if (watch) watch->Pressed();
    stepped = true;
    ctx.clock.Sleep(200ms);
    if (shown_back) *shown_back = ReadShownBack(w);
    // The address read while stepped back takes in the step's first change as it comes.
    if (watch && w.run.Address == AddressMode::ItemKey) {
      const int changes = watch->Changes();
      const std::optional<std::string> key = watch->Read(w);
      if (changes == watch->Changes() && key && *key == w.run.Judged.key)
        watch->SteppedBackUnseen();
    }
    NotePress(w, "next");
    if (!uia::uiPress(ctx, elm.elmNextButton)) return Located::Failed;
    if (watch) watch->Pressed();
    ctx.clock.Sleep(200ms);
    if (!FindInfoList(w, 1s)) return Located::Failed;
  }
  return Located::Found;
}

// Whether the info lists of the look the panel was located in are still the viewer's. A look
// kept while the page told of no change may be older than an address change read after it (the
// platform tells of changes late): then a look taken now must show the same lists.
bool LocatedStillShown(WalkContext& w) {
  const auto& elm = w.run.elm;
  if (!w.uia.Looks.last_was_kept() || !elm.InfoListLook) return true;
  const uia::SnapshotRef now = TakeViewerLook(w, ViewerLook::Anew);
  return now && InfoListIdsIn(w, *now) == InfoListIdsIn(w, *elm.InfoListLook);
}

enum class Moved { Next, LibraryEnd, TimedOut, InfoListLost, LogCancelled };

// How a wait for the next item ended, as the run's observations say it.
std::string MovedText(Moved moved) {
  switch (moved) {
    case Moved::Next:
      return "the next item is shown";
    case Moved::LibraryEnd:
      return "the end of the library";
    case Moved::TimedOut:
      return "no next item came";
    case Moved::InfoListLost:
      return "the info list was lost";
    case Moved::LogCancelled:
      return "the log could not be written";
  }
  return {};
}

// What the walk keeps of the items it judged, to tell the next item from one shown again.
struct SeenItems {
  std::string judged_key;          // the address's item key when the item judged last was read
  std::set<std::string> all_keys;  // ... and of every item judged
  // A panel read as `marks` is one of `item` (known by its date row): by both rows, and a panel
  // whose file row or date row could not be read (it may be going) by the other row.
  static bool ReadsAs(const PanelMarks& marks, const PanelMarks& item) {
    if (item.date.empty()) return false;
    if (marks.date.empty()) return !marks.file.empty() && item.file == marks.file;
    return item.date == marks.date &&
           (item.file == marks.file || item.file.empty() || marks.file.empty());
  }

  // The two items judged last that are still in the library, the later first: a step back
  // shows the one before the item shown, which is one of them.
  bool kept = false;
  std::string kept_key;
  // The address had not moved on by itself while the item kept last was read: its key is its own.
  bool kept_key_sure = false;
  PanelMarks kept_marks;
  PanelMarks kept_before_marks;
  // The items that a step back and forth showed again, or stepped away from: their old panels
  // may linger in the page.
  std::vector<PanelMarks> lingering;
  // The info lists in the viewer while a step was stepped back: never the next item's.
  std::vector<uia::RuntimeId> step_lists;
  // The info lists beside the one judged last, in the look that located it: never the next
  // item's either.
  std::vector<uia::RuntimeId> beside_judged;
  // The address named the item located last only after its panel was found (it lagged).
  bool key_late = false;
  // A step back and forth on the way read nothing while it was stepped back: a panel found after
  // it may still be the one it showed, so the page is not known to have acted on it.
  bool step_unread = false;
  // ... or read a panel that is not of an item the step could show (the panel it showed came
  // later): a panel of the item kept last, or the one before it, may still be the step's.
  bool step_missed = false;

  // The panel reads as the item kept last or the one before it, the items a step back shows.
  bool ShowsKept(const PanelMarks& marks) const {
    return kept && (ReadsAs(marks, kept_marks) || ReadsAs(marks, kept_before_marks));
  }

  // A panel of such an item, by its date row and its file row.
  bool Lingering(const PanelMarks& marks) const {
    return std::any_of(lingering.begin(), lingering.end(),
                       [&marks](const PanelMarks& item) { return ReadsAs(marks, item); });
  }
  void AddShownBack(const ShownBack& shown) {
    if (shown.lists.empty()) step_unread = true;
    AddLingering(shown.marks);
    step_lists.insert(step_lists.end(), shown.lists.begin(), shown.lists.end());
  }
  void AddLingering(const PanelMarks& marks) {
    if (!marks.date.empty() &&
        std::find(lingering.begin(), lingering.end(), marks) == lingering.end())
      lingering.push_back(marks);
  }
};

// The wait for the viewer to leave the item judged last, which locates the next item's info
// list. A failed read of the old list is not proof: the viewer has moved on only once the info
// list found is another element than the one judged, and the viewer shows no other panel beside
// it. While the address is checked, the address decides, once it has stopped changing after the
// walk's last press (within a second of the page acting on it): it must name another item than
// the one judged last (one that does not ends the address checks for the run), and an item never
// judged is the next one; the item kept last named again after a deletion is the end of the
// library. Without the address, the panel's date and file rows decide: a panel of an item that a
// step back and forth showed again is waited out, and after a deletion the item kept last read
// again with nothing after it is the end of the library. `stepped` is set when the walk steps
// back and forth on the way.
class NextItemWait {
 public:
  NextItemWait(WalkContext& walk, bool deleted, SeenItems& seen_items, bool& stepped_on_the_way,
               AddressWatch& address_watch, std::optional<std::string>& next_key)
      : w(walk),
        ctx(walk.uia),
        elm(walk.run.elm),
        after_deletion(deleted),
        seen(seen_items),
        stepped(stepped_on_the_way),
        waiting_on(elm.elmInfoList),
        watch(address_watch),
        changes_before(address_watch.Changes()),
        self_moves_before(address_watch.SelfMoves()),
        key_of_next(next_key) {}

  // One look at the page, after a pause: how the wait ends, or none to look again.
  std::optional<Moved> Look() {
    uia::PauseAndPump(ctx, 25ms);
    // An address watched whole is read as often in a real run: two changes read as one would
    // hide a move by itself.
    const bool reads = w.run.Address == AddressMode::ItemKey ||
                       (w.run.Address == AddressMode::Whole && !w.run.TestMode);
    const bool looked = reads && watch.Look(w, false);
    if (waiting_on && uia::uiPollAlive(ctx, waiting_on, 0ms, 25ms)) return std::nullopt;
    if (reads && !looked) watch.Look(w, true);
    uia::PauseAndPump(ctx);
    // After the last remaining item went to the trash the page leaves the viewer.
    if (after_deletion && !uia::uiWaitAlive(ctx, elm.elmViewer, 1s)) return Moved::LibraryEnd;
    bool stepped_now = false;
    ShownBack shown_back;
    switch (Locate(w, stepped_now, &shown_back, &watch)) {
      case Located::Found:
        break;
      case Located::Failed:
        return Moved::InfoListLost;
      case Located::ViewerGone:
        // After the last remaining item went to the trash the page leaves the viewer.
        return after_deletion ? Moved::LibraryEnd : Moved::InfoListLost;
      case Located::LogCancelled:
        return Moved::LogCancelled;
    }
    if (stepped_now) {
      // The step back showed again the item before the one the viewer showed: the item kept
      // last, or the one before it when that was the item shown, or one the page passed over.
      stepped = true;
      if (!seen.ShowsKept(shown_back.marks)) seen.step_missed = true;
      seen.AddShownBack(shown_back);
      seen.AddLingering(seen.kept_marks);
      seen.AddLingering(seen.kept_before_marks);
    }
    // An old panel still beside the new one: the page has not settled on one item yet. The
    // search finds the old panel first; the walk waits for it to go.
    const int32_t headings = HeadingCount(w, elm.InfoListLook.get());
    waiting_on = headings > 1 ? elm.elmInfoList : nullptr;
    if (headings != 1) return std::nullopt;
    const uia::RuntimeId id = InfoListId(w);
    if (id.empty()) return std::nullopt;  // not known to be another list: look again
    waiting_on = elm.elmInfoList;
    // With no id of the judged list, only the check before a deletion can tell them apart.
    if (!w.run.Judged.list_id.empty() && uia::SameRuntimeId(id, w.run.Judged.list_id))
      return std::nullopt;
    return Decide(id);
  }

 private:
  // Another single panel is found: whose it is.
  std::optional<Moved> Decide(const uia::RuntimeId& id) {
    // The address read now may show that the page moved on by itself while the panel was
    // located: then the panel found is of an item left.
    const bool checks = w.run.Address == AddressMode::ItemKey;
    std::optional<std::string> key;
    if (checks) {
      const int changes = watch.Changes();
      key = watch.Read(w);
      if (watch.Changes() != changes && !LocatedStillShown(w)) {
        waiting_on = nullptr;  // the panel was located in a look older than the change: again
        return std::nullopt;
      }
    }
    // A list of an item the page has since left by itself, or one that a step back showed: wait
    // for it to go.
    if (checks && watch.Left(w, id)) return std::nullopt;
    if (HasRuntimeId(seen.step_lists, id)) return std::nullopt;
    // Nor is a list that was in the viewer beside the one judged last: the next item's comes
    // after the press.
    if (HasRuntimeId(seen.beside_judged, id)) return std::nullopt;
    // A panel that comes when no press of the walk owes a change, after the page has moved on by
    // itself during the wait or after another panel came in it, was shown by a move by itself,
    // whose address may lag as a press's may: its change is owed, and waited for as one.
    if (first_located.empty()) first_located = id;
    const bool moved_again =
        watch.SelfMoves() > self_moves_before || !uia::SameRuntimeId(id, first_located);
    if (checks && moved_again && watch.Owed() == 0 && !uia::SameRuntimeId(id, owed_for)) {
      owed_for = id;
      watch.ShownByItself();
    }
    PanelMarks marks;
    if (after_deletion || !seen.lingering.empty()) {
      marks = LocatedMarks(w);
      if (marks == PanelMarks{}) {
        waiting_on = nullptr;  // a list that no longer answers tells nothing: look again
        return std::nullopt;
      }
    }
    if (checks) {
      const WaitTime now = ctx.clock.WaitClock();
      if (!seen.step_unread) watch.PageActed(now);
      const bool settled = watch.Settled(now);
      const bool same_key = !key || *key == seen.judged_key;
      seen.key_late = seen.key_late || !settled || same_key;
      if (!settled) {
        waiting_on = nullptr;  // the address still owes a change: look at the page afresh
        return std::nullopt;
      }
      if (same_key) {
        if (seen.Lingering(marks)) return std::nullopt;  // a step's panel: wait for it to go
        // The address does not name the item shown: from here on it is not taken for the item,
        // but it still changes as the page moves on, and a change that no press owes is a move
        // by itself. One that changed meanwhile is back on the judged item's key, or names no
        // item. One that did not change may yet: under a lagging tree a change of the address
        // alone comes only with an update that carries content, so the press's change stays
        // owed until it comes.
        if (watch.Changes() == changes_before) watch.StillOwed();
        watch.Take(w, AddressMode::Whole,
                   "the address does not name the item shown: watched whole from here");
        key.reset();
      }
    }
    // After a step that read nothing while stepped back, or one that the address did not follow,
    // a panel that reads like an item of the step may be the one it showed, whatever an address
    // that leads the page already names.
    if (key && (seen.step_unread || (stepped && watch.StepUnseen())) && seen.Lingering(marks))
      return std::nullopt;
    if (key && seen.step_missed && seen.ShowsKept(marks)) return std::nullopt;
    if (key) {
      const std::optional<Moved> moved = ByAddress(*key);
      if (moved == Moved::Next) key_of_next = key;
      return moved;
    }
    // The item kept last read again with nothing after it is the end of the library. (An item
    // that merely reads the same has an item after it, and is judged as any other; one that has
    // none, the same upload twice at the very end, is left alone.)
    if (after_deletion && seen.kept && marks == seen.kept_marks && !NextButtonActs(w))
      return Moved::LibraryEnd;
    if (seen.Lingering(marks)) return std::nullopt;  // a panel left over: wait for it to go
    return Moved::Next;
  }

  // The address, settled, names `key`: an item never judged is the next one; the item kept last
  // again after the last item went to the trash is the end of the library; any other item already
  // judged is a step's and will go. The item kept last may have been judged under another key
  // (the page moved on by itself while it was read): then its rows tell, as without an address.
  std::optional<Moved> ByAddress(const std::string& key) {
    if (after_deletion && seen.kept && !seen.kept_key_sure && !NextButtonActs(w) &&
        LocatedMarks(w) == seen.kept_marks)
      return Moved::LibraryEnd;
    if (seen.all_keys.count(key) == 0) return Moved::Next;
    if (after_deletion && seen.kept && seen.kept_key_sure && key == seen.kept_key)
      return Moved::LibraryEnd;
    return std::nullopt;
  }

  WalkContext& w;
  uia::UiaContext& ctx;
  ViewerElements& elm;
  const bool after_deletion;
  SeenItems& seen;
  bool& stepped;
  // The list the walk waits to see go; none when the next look should locate again at once.
  ElementRef waiting_on;
  AddressWatch& watch;
  const int changes_before;      // changes of the address seen before the wait
  const int self_moves_before;   // ... and moves by itself
  uia::RuntimeId first_located;  // the first list located in the wait
  // The list that the page showed by itself while no press was owed, whose change of the
  // address is owed for it.
  uia::RuntimeId owed_for;
  // The item key read in the look that found the next item, with no change owed then.
  std::optional<std::string>& key_of_next;
};

Moved WaitForNextItem(WalkContext& w, bool after_deletion, WaitTime t0, SeenItems& seen,
                      bool& stepped, AddressWatch& watch, std::optional<std::string>& next_key) {
  NextItemWait wait(w, after_deletion, seen, stepped, watch, next_key);
  std::optional<Moved> moved;
  const uia::PollEnd end = uia::PollUntil(
      w.uia.clock, t0, w.uia.DefaultWait, uia::TimeRemainsNotOver,
      [&moved] { return moved.has_value(); },
      [&] {
        moved = wait.Look();
        return true;
      });
  if (end == uia::PollEnd::Met) {
    NoteTook(w, MovedText(*moved));
    return *moved;
  }
  NoteTook(w, MovedText(Moved::TimedOut));
  uia::NoteFailure(
      w.uia, "", uia::kOk,
      "the viewer showed no next item within " + std::to_string(w.uia.DefaultWait.count()) + " s",
      uia::CallSite::Current());
  return Moved::TimedOut;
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
    run_.DialogPanelCheck = true;
    run_.Observed.Begin(w_.uia.clock.WaitClock());
    watch_.Begin(w_, run_.FirstAddress);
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
    seen_.beside_judged.clear();
    if (run_.elm.InfoListLook) {
      for (const uia::RuntimeId& id : InfoListIdsIn(w_, *run_.elm.InfoListLook)) {
        if (!uia::SameRuntimeId(id, run_.Judged.list_id)) seen_.beside_judged.push_back(id);
      }
    }
    if (run_.Address == AddressMode::ItemKey) {
      run_.Judged.key = JudgedKey();
      run_.Judged.address_moves = watch_.SelfMoves();
    } else if (run_.Address == AddressMode::Whole) {
      (void)watch_.Read(w_);
      run_.Judged.address = watch_.WholeAddress();
      run_.Judged.address_moves = watch_.SelfMoves();
      run_.Judged.owed_changes = watch_.Owed();
    }
    const Judgement judged = JudgeItem(w_);
    NoteTook(w_, "judged list " + std::to_string(run_.Observed.ListNumber(run_.Judged.list_id)) +
                     (judged.target() ? ", a target" : ", kept"));
    if (judged.failure) ShowFailure(w_, *judged.failure);
    if (run_.StopRequested) return Next::End;
    if (judged.past_end()) {
      ShowFailure(w_, FailureOf(Failed::PastEnd));
      return Next::End;
    }
    if (const Next next = Settle(judged); next != Next::GoOn) return next;
    return MoveOn();
  }

  // The item key of the page's address as the walk begins to read the panel located, once the
  // address no longer owes a change for the walk's presses (at most a second).
  std::string JudgedKey() {
    auto& ctx = w_.uia;
    watch_.PageActed(ctx.clock.WaitClock());
    // The look that found the item read the address with no change owed: that read is this one.
    std::optional<std::string> key = std::move(next_key_);
    next_key_.reset();
    if (key && watch_.Settled(ctx.clock.WaitClock())) return *key;
    key = watch_.Read(w_);
    while (!watch_.Settled(ctx.clock.WaitClock())) {
      uia::PauseAndPump(ctx, 25ms);
      key = watch_.Read(w_);
    }
    return key.value_or(std::string());
  }

  // The first item: a step back and forth here shows an item the walk may see again.
  Next LocateFirst() {
    ShownBack shown_back;
    switch (Locate(w_, stepped_, &shown_back, &watch_)) {
      case Located::Found:
        break;
      case Located::Failed:
      case Located::ViewerGone:
        return ErrorStop(FailureOf(Failed::InfoListNotFound));
      case Located::LogCancelled:
        return Next::EndInError;
    }
    seen_.AddShownBack(shown_back);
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
      const PanelMarks read = LocatedMarks(w_);
      if (marks.date.empty()) marks.date = read.date;
      if (marks.file.empty()) marks.file = read.file;
    }
    if (judged.target()) {
      if (!run_.TestMode) {
        ElementRef dialog;
        if (std::optional<Failure> failed =
                DeleteItem(w_, watch_, run_.RunItems[judged.position].FileName, dialog))
          return ErrorStop(std::move(failed));
        after_deletion_ = true;
        deletion_ = Deletion{judged.row, judged.position, dialog};
      } else {
        ++run_.TargetCount;
      }
    }
    if (!after_deletion_) {
      seen_.kept = true;
      seen_.kept_key = run_.Judged.key;
      seen_.kept_before_marks = seen_.kept_marks;
      seen_.kept_marks = marks;
    }
    // After a step back and forth, the item the walk stepped away from was shown again.
    if (stepped_) seen_.AddLingering(marks);
    // A deletion is told, counted and logged once the page has shown it happened.
    if (deletion_) return Next::GoOn;
    return Record(judged.position, judged.row, judged.read());
  }

  // The item judged last told in the status line and written to the log; a panel that could not
  // be read (`read` false) then stops the walk.
  Next Record(std::size_t position, const std::string& row, bool read) {
    w_.window.SetText(Ctl::txtMsg, ItemStatus(n_, run_.TargetCount, run_.RunItems[position]));
    if (!WriteRowOrAsk(w_, NumberedRow(n_, row))) return Next::EndInError;
    if (!read) return ErrorStop();
    if (run_.StopRequested) return Next::End;
    return Next::GoOn;
  }

  // The deletion confirmed last, once the wait for the next item has ended as `moved`: it
  // happened when the page left the item (another item shown, or the viewer gone with the
  // library's last item) and its dialog has gone; otherwise the person is told that the item may
  // or may not be in the trash, and no row claims the deletion.
  Next Confirmed(Moved moved) {
    const Deletion deletion = std::move(*deletion_);
    deletion_.reset();
    const bool left = moved == Moved::Next || moved == Moved::LibraryEnd;
    if (left && DialogGone(deletion.dialog)) {
      ++run_.TargetCount;
      return Record(deletion.position, deletion.row, true);
    }
    if (moved == Moved::LogCancelled) return Next::EndInError;
    if (left)
      uia::NoteFailure(w_.uia, "CurrentName", uia::kOk,
                       "the confirmation dialog still answered a second after the viewer moved on",
                       uia::CallSite::Current());
    ShowFailure(w_, FailureOf(Failed::DeletionNotSeen, run_.RunItems[deletion.position].FileName));
    return left ? ErrorStop() : Next::GoOn;
  }

  // The dialog no longer answers, or stops within a second.
  bool DialogGone(const ElementRef& dialog) {
    auto& ctx = w_.uia;
    if (!dialog) return true;
    bool gone = !dialog->CurrentName().ok();
    return uia::PollUntil(
               ctx.clock, 1s, uia::TimeRemainsUnder, [&gone] { return gone; },
               [&] {
                 uia::PauseAndPump(ctx);
                 gone = !dialog->CurrentName().ok();
                 return true;
               }) == uia::PollEnd::Met;
  }

  // On to the next item: the next button unless the item went to the trash, then the wait.
  Next MoveOn() {
    if (!after_deletion_) {
      // The key of the item kept is its own unless the page moved on by itself meanwhile: a
      // change that came while the item was read, late, shows only in a read before the press.
      // (Only a deletion asks for that key: a test run deletes nothing.)
      if (run_.Address == AddressMode::ItemKey && !run_.TestMode) (void)watch_.Read(w_);
      // Nor is it when a change that a press of the walk's owed on the way to the item never
      // came: the address did not follow that press.
      seen_.kept_key_sure = watch_.SelfMoves() == run_.Judged.address_moves &&
                            !watch_.Left(w_, run_.Judged.list_id) && !seen_.key_late &&
                            watch_.Lapsed() == lapsed_before_item_;
      if (!PressNextButton(w_)) return Next::End;
      watch_.Pressed();
    }
    lapsed_before_item_ = watch_.Lapsed();
    stepped_ = false;
    seen_.key_late = false;
    seen_.step_unread = false;
    seen_.step_missed = false;
    next_key_.reset();
    const Moved moved = WaitForNextItem(w_, after_deletion_, w_.uia.clock.WaitClock(), seen_,
                                        stepped_, watch_, next_key_);
    if (deletion_) {
      if (const Next next = Confirmed(moved); next != Next::GoOn) return next;
    }
    switch (moved) {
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
  AddressWatch watch_;
  std::optional<std::string> next_key_;  // the item key the wait for the next item read last
  int lapsed_before_item_ = 0;  // changes owed and given up before the walk moved on to this item
  // A deletion confirmed, until the page shows it happened: its row, its record, its dialog.
  struct Deletion {
    std::string row;
    std::size_t position = 0;
    ElementRef dialog;
  };
  std::optional<Deletion> deletion_;
};

}  // namespace

bool LocateInfoList(WalkContext& w) {
  bool stepped = false;
  return LocateInfoList(w, stepped);
}

bool LocateInfoList(WalkContext& w, bool& stepped, PanelMarks* shown_back) {
  ShownBack shown;
  switch (Locate(w, stepped, &shown, nullptr)) {
    case Located::Found:
      if (shown_back) *shown_back = shown.marks;
      return true;
    case Located::Failed:
    case Located::ViewerGone:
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
