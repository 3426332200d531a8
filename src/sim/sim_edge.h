// A simulated Edge showing the Google Photos viewer over a library of items, on the simulated
// accessibility tree: next, previous, trash with its dialog, the info panel, and scripted faults.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "edge/page_ids.h"
#include "sim/page_addresses.h"
#include "sim/page_record.h"
#include "sim/page_schedule.h"
#include "sim/sim_tree.h"
#include "sim/sim_tree_updates.h"

namespace trel::sim {

// One raw element of an info list (for odd pages, or as a page's structure file wrote it).
struct SimRow {
  int32_t type = 0;
  std::string name;
  std::string class_name;
  std::vector<SimRow> children;
  std::string automation_id = {};
  bool enabled = true;
};

enum class DetailsFault { None, Late, Missing };

struct SimItem {
  std::string id;
  bool video = false;
  std::string date_row;  // the whole name of the date row
  bool free_storage = false;
  std::optional<std::string> camera;
  std::vector<std::string> exif;  // rows between the camera row and the file row
  std::string file_name;
  std::optional<std::string> megapixels;
  std::optional<std::string> image_size;
  std::vector<std::string> source;
  std::optional<std::string> file_size;
  std::optional<std::vector<SimRow>> rows;  // replaces all of the above in the info list
  // The page's address while it shows this item; "https://photos.google.com/photo/<id>" unless
  // given.
  std::optional<std::string> address;

  // Faults while this item is shown. Times are in milliseconds.
  DetailsFault details = DetailsFault::None;
  int leave_ms = 0;  // after a next press or a confirmed deletion the item stays shown this long
  int stays_ms = 0;  // the old info list answers this long after the viewer moves on
  bool stays_findable = false;  // ... and the old panel stays in the viewer, found first
  int blink_ms = 0;     // Name reads of the old info list fail this long once the viewer moves on
  int gap_ms = 0;       // the next item's panel appears this long after this one goes
  int dialog_ms = 0;    // the confirmation dialog appears this long after the trash press
  int moves_on_ms = 0;  // the viewer moves on by itself this long after the item is shown
  int trash_disabled_ms = 0;  // the trash button is not enabled for this long
  int trash_silent_ms = 0;    // the trash button does not answer for this long
  // The document's address becomes this item's this long after the viewer moves on to it; a
  // negative value: that long before (when the move was due ahead).
  int address_ms = 0;
  int trash_lands_ms = 0;   // a trash press while this item is shown acts this long later
  bool dialog = true;       // the confirmation dialog appears
  bool next_fails = false;  // the next button cannot be pressed
  // Edge's window is minimised this long after the item was first shown, until the end (0: not).
  int minimize_ms = 0;

  int shown_count = 0;
  bool in_trash = false;
};

struct SimBrowser {
  std::vector<std::string> windows;  // further browser windows, listed before the photos window
  bool photos_window = true;
  std::optional<std::string> page_title;  // the photos document's name
  bool info_panel_open = true;
  bool next_button = true;
  bool trash_button = true;
  bool document_value = true;  // the document answers its address as its Value
  page::PageIds page;          // the identifiers the page shows
  // The document's elements as a page structure file shows them, in place of the built-in page.
  // The viewer's parts are the elements that the identifiers above name; the info panel's
  // content (the element holding the details heading) and the confirmation dialog are the
  // viewer's own, made for the item shown.
  std::optional<std::vector<SimRow>> page_elements;
  // The page's accessibility wakes at the first read of a property of one of its elements; until
  // this long after that, the document is an empty stand-in. 0: awake from the start.
  int wakes_ms = 0;
  bool minimized = false;  // Edge's window is minimised from the start
  // While the confirmation dialog is up, the page's info panels neither are found nor answer (a
  // page that hides its content behind its dialog).
  bool dialog_hides_page = false;
  // The tree that the tool reads shows the page as of the browser's last update of it: the
  // changes a press makes in its own task go with the update `press_update_ms` after the press,
  // every other change of the content no sooner than this long after the update before; the
  // address goes with every update and sends none itself. 0: the tree is the page as it is.
  int tree_update_ms = 0;
  int press_update_ms = 30;
  // The browser tells of a change in the tree this long after it shows there (the platform's
  // change events), and loses one change in every `events_lost_every` (0: none).
  int events_late_ms = 0;
  int events_lost_every = 0;
};

class SimEdge {
 public:
  SimEdge(SimTree& tree, SimBrowser browser, std::vector<SimItem> items);
  ~SimEdge();
  SimEdge(const SimEdge&) = delete;
  SimEdge& operator=(const SimEdge&) = delete;

  // The ids of the items not in the trash, in viewer order.
  std::vector<std::string> remaining() const;
  const std::vector<std::string>& trashed() const { return trashed_; }
  // What the page did, as a checker sees it.
  const PageRecord& record() const { return record_; }
  PageRecord& record() { return record_; }
  // The viewer has been left: the last remaining item went to the trash.
  bool viewer_left() const { return viewer_left_; }
  // The index of the item shown, or -1.
  int shown() const { return shown_; }
  const std::string& shown_id() const;

  // Called once the page has made a confirmation dialog, its buttons included.
  std::function<void()> on_dialog;
  // Called when the viewer shows another item because of a next press or a deletion.
  std::function<void()> on_moved;

  // The confirmation dialog while it is in the page, or null.
  const SimNodeRef& dialog() const { return dialog_; }
  // The address the document answers now (none before the first item or after the viewer left).
  std::optional<std::string> AddressNow() const;
  // The page's own content, whatever the tree shows yet, holds exactly one info panel, the item
  // `id`'s, and the page's own address names that item (or names none, or the document gives
  // none).
  bool PageShowsOnly(const std::string& id) const;
  // Edge's window is minimised now: the page stands still and presses are held.
  bool Minimized() const;
  // The empty document that stands in for the page's until it wakes (null when it never does).
  const SimNodeRef& stand_in() const { return stand_in_; }
  // The browser's updates of the tree that the tool reads (null: the tree is the page as it is).
  const SimTreeUpdates* updates() const { return updates_.get(); }
  // Presses of the page's buttons held while the window was minimised.
  int held_presses = 0;
  // Edge's window is shown again: the page goes on from where it stood, and carries out the
  // presses held, in order.
  void Restore();

  SimNodeRef window, document, viewer, menu_bar, info_button, trash_button, next_button,
      prev_button;
  int next_presses = 0;
  int prev_presses = 0;

 private:
  void BuildWindow(const std::string& title, bool with_viewer, SimNodeRef& window_out,
                   SimNodeRef& document_out);
  // The page's elements from a structure file, the viewer's parts among them made to act.
  void AddPageElement(const SimRow& row, const SimNodeRef& parent, bool in_viewer,
                      bool in_menu_bar);
  // Makes `node` a button of the page: a press acts only while the window is not minimised.
  void MakePageButton(const SimNodeRef& node, std::function<void()> action);
  // Carries out a press of one of the page's buttons (shortly after the press, in a browser
  // whose tree lags the page).
  void Act(const std::function<void()>& action);
  // The page's time: while it acts on a press, the moment it does.
  int64_t Now() const { return acting_at_ >= 0 ? acting_at_ : tree_.NowUs(); }
  // The page's content changes at `at_us` (for a browser whose tree lags the page).
  void Changed(int64_t at_us);
  // `node` leaves the page at `at_us` and stops answering at `dies_at_us`.
  void Remove(const SimNodeRef& node, int64_t at_us, int64_t dies_at_us);
  void RemoveChildren(const SimNodeRef& node, int64_t at_us, int64_t dies_at_us);
  // The page's accessibility wakes (at the first read of one of its elements).
  void Wake();
  // Once the window is minimised, what the page would have done later is held.
  void HoldPage();
  void MakeInfoButton(const SimNodeRef& node);
  void MakeTrashButton(const SimNodeRef& node);
  // The page hides the trash button from `at_us` until `back_at_us`: the browser drops its node
  // and builds a new one in its place when it shows again, as Chromium does.
  void RenewTrashButton(int64_t at_us, int64_t back_at_us);
  void MakePrevButton(const SimNodeRef& node);
  void MakeNextButton(const SimNodeRef& node);
  // Carries out what was due by now, each at its own time.
  void RunDue();
  // Moves on from the item shown as a press of the next button does (after its leave time).
  // `by_itself`: the page's own press, not the walk's.
  void PressNext(int64_t at_us, bool by_itself = false);
  // A press at `at_us` leaves the item shown: noted when its own address, due within a sound
  // page's limit, has not come yet (see left_before_address()).
  void NoteLeftBeforeAddress(int64_t at_us, bool by_itself);
  void MoveOn(int64_t at_us);
  // The page's own address now, whatever the tree shows yet.
  std::optional<std::string> PageAddress() const;
  // The item whose address is `address` when no other item has it too; empty otherwise.
  std::string ItemOfAddress(const std::optional<std::string>& address) const;
  void RetirePanel(int64_t at_us, const SimItem* leaving, bool for_good);
  void Show(int index, bool moved, int64_t at_us, const SimItem* leaving);
  void LeaveViewer(int64_t at_us);
  void BuildPanel(int64_t born_at_us);
  void BuildRows(const SimItem& item, const SimNodeRef& list);
  void AddRaw(const SimRow& row, const SimNodeRef& parent);
  void HookInfoList(const SimNodeRef& list, const std::string& id);
  // Whether the viewer goes from one of the two items straight to the other: no item between them
  // is left in the library.
  bool Adjacent(const std::string& a, const std::string& b) const;
  // Whether the page has passed, before its own address came, the item `id` or the one right
  // before or after it.
  bool PassedBeside(const std::string& id) const;
  int NextIndex(int index) const;
  int PrevIndex(int index) const;
  void OnTrash(const std::string& judged, const std::optional<std::string>& address);
  std::string AddressOf(const SimItem& item) const;
  // The address becomes `address` at `at_us` (not before the change set last).
  void SetAddress(int64_t at_us, std::string address);
  // A move on is due at `move_at_us`: the item it will show, if its address leads, names it
  // ahead.
  void PlanAddress(int64_t move_at_us);
  void OnConfirm();
  // Hides the info panels behind the dialog, or shows again those it hid.
  void HidePanels(bool hide);
  std::string Title(const SimItem* item) const;

  SimTree& tree_;
  SimBrowser browser_;
  std::unique_ptr<SimTreeUpdates> updates_;  // none: the tree is the page as it is
  int64_t acting_at_ = -1;
  const page::PageIds& ids() const { return browser_.page; }
  std::vector<SimItem> items_;
  std::vector<std::string> trashed_;
  PageRecord record_;
  bool passed_before_address_ = false;  // the page left an item by itself before its address
  bool leaving_by_itself_ = false;      // the move on due is the page's own
  bool shown_by_itself_ = false;        // the item shown was shown by the page's own move
  bool address_read_ = false;           // the tool has read the document's address
  bool own_address_read_ = false;       // ... and the item shown's own, while it was shown
  int64_t shown_at_us_ = 0;             // when the item shown was shown
  static constexpr int64_t kSoundAddressUs = 1'000'000;  // a sound page's address comes by then
  // An address that stands this long is seen by the walk, which reads it every 50 ms at most.
  static constexpr int64_t kAddressSeenUs = 50'000;
  std::size_t show_addresses_from_ = 0;  // the address changes of the show under way begin here
  int shown_ = -1;
  int show_count_ = 0;
  bool leaving_ = false;  // a move on from the item shown is due
  bool viewer_left_ = false;
  bool running_due_ = false;
  PageSchedule schedule_;
  bool panel_open_ = false;
  SimNodeRef panel_text_;  // the "zeAJcf" text
  SimNodeRef panel_;
  std::vector<SimNodeRef> old_panels_;  // panels kept findable after the viewer moved on
  SimNodeRef dialog_;
  std::vector<SimNodeRef> hidden_behind_dialog_;
  int dialog_item_ = -1;
  std::string last_judged_;  // the item whose info list the walk judged last
  std::string dialog_judged_;
  std::optional<std::string> dialog_address_;
  PageAddresses addresses_;
  int planned_address_ = -1;  // the item whose address was set ahead of a move due
  std::optional<std::string> last_address_read_;
  SimNodeRef stand_in_;
  bool woken_ = false;
  int64_t minimized_at_ = SimNode::kNever;
  bool held_ = false;  // the page was held at the minimising
  std::vector<std::function<void()>> held_actions_;
  std::vector<SimNodeRef> held_births_;  // nodes that appear only once the window is shown
  std::vector<SimNodeRef> held_deaths_;  // nodes that go only once the window is shown
};

}  // namespace trel::sim
