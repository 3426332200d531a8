// A simulated Edge showing the Google Photos viewer over a library of items, on the simulated
// accessibility tree: next, previous, trash with its dialog, the info panel, and scripted faults.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/sim_tree.h"

namespace trel::sim {

// One raw row of an info list (for odd pages).
struct SimRow {
  int32_t type = 0;
  std::string name;
  std::string class_name;
  std::vector<SimRow> children;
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

  // Faults while this item is shown.
  DetailsFault details = DetailsFault::None;
  int stays_ms = 0;           // the old info list answers this long after the viewer moves on
  int trash_disabled_ms = 0;  // the trash button is not enabled for this long
  int trash_silent_ms = 0;    // the trash button does not answer for this long
  bool dialog = true;         // the confirmation dialog appears
  bool next_fails = false;    // the next button cannot be pressed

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
};

class SimEdge {
 public:
  SimEdge(SimTree& tree, SimBrowser browser, std::vector<SimItem> items);

  // The ids of the items not in the trash, in viewer order.
  std::vector<std::string> remaining() const;
  const std::vector<std::string>& trashed() const { return trashed_; }
  // The index of the item shown, or -1.
  int shown() const { return shown_; }
  const std::string& shown_id() const;

  // Called when the date row of an item is read (the walk judges it), with the item's id.
  std::function<void(const std::string&)> on_judging;
  // Called when the viewer shows another item because of a next press or a deletion.
  std::function<void()> on_moved;

  SimNodeRef window, document, viewer, menu_bar, info_button, trash_button, next_button,
      prev_button;
  int next_presses = 0;
  int prev_presses = 0;

 private:
  void BuildWindow(const std::string& title, bool with_viewer, SimNodeRef& window_out,
                   SimNodeRef& document_out);
  void Show(int index, bool moved, int leaving_stays_ms);
  void BuildPanel();
  void BuildRows(const SimItem& item, const SimNodeRef& list);
  void AddRaw(const SimRow& row, const SimNodeRef& parent, const std::string& id);
  void HookDateRow(const SimNodeRef& row, const std::string& id);
  int NextIndex(int index) const;
  int PrevIndex(int index) const;
  void OnTrash();
  void OnConfirm();
  std::string Title(const SimItem* item) const;

  SimTree& tree_;
  SimBrowser browser_;
  std::vector<SimItem> items_;
  std::vector<std::string> trashed_;
  int shown_ = -1;
  bool judged_this_show_ = false;
  bool panel_open_ = false;
  SimNodeRef panel_text_;  // the "zeAJcf" text
  SimNodeRef panel_;
  SimNodeRef dialog_;
};

}  // namespace trel::sim
