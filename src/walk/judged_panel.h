// What the walk keeps of the info panel it judged last, to tell that panel from whatever the page
// shows later.
#pragma once

#include <optional>
#include <string>

#include "common/clock.h"
#include "uia/automation.h"

namespace trel {

struct JudgedPanel {
  // The info list, by the runtime id it gave when it was located (empty if it gave none).
  uia::RuntimeId list_id;
  // The date row and the file row with their names as the verdict read them; a row stays null
  // when the reading stopped before it.
  uia::ElementRef date_row;
  std::string date_name;
  uia::ElementRef file_row;
  std::string file_name;
  // The two rows' runtime ids, read once when the page is first checked against them (empty
  // until then, and when a row gave none).
  uia::RuntimeId date_row_id;
  uia::RuntimeId file_row_id;
  // The item key of the page's address when the walk began reading the panel (empty if none).
  std::string key;
  // How many times the address had moved on by itself, with no press of the walk's, by then.
  int address_moves = 0;
  // The whole address then, while it names no item (none: the document gave none): a page whose
  // address changes still tells that it moved on.
  std::optional<std::string> address;
  // How many changes of the address the walk's presses still owed then: one that comes later is
  // theirs, and the whole address may differ by it.
  int owed_changes = 0;
  // When a look last showed the panel as judged (none: no look has yet).
  std::optional<WaitTime> shown_at;
};

}  // namespace trel
