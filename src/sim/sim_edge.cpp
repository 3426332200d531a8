#include "sim/sim_edge.h"

#include <algorithm>
#include <functional>

#include "common/text.h"
#include "edge/item_key.h"
#include "edge/page_ids.h"

namespace trel::sim {
namespace {

std::string S(std::string_view v) {
  return std::string(v);
}

}  // namespace

SimEdge::SimEdge(SimTree& tree, SimBrowser browser, std::vector<SimItem> items)
    : tree_(tree), browser_(std::move(browser)), items_(std::move(items)) {
  for (const std::string& name : browser_.windows) {
    SimNodeRef w;
    SimNodeRef d;
    BuildWindow(name, false, w, d);
    w->name = name;
  }
  if (!browser_.photos_window) return;
  panel_open_ = browser_.info_panel_open;
  tree_.changes_told_late_us = static_cast<int64_t>(browser_.events_late_ms) * 1000;
  tree_.changes_lost_every = browser_.events_lost_every;
  if (browser_.tree_update_ms > 0)
    updates_ =
        std::make_unique<SimTreeUpdates>(tree_, browser_.tree_update_ms, browser_.press_update_ms);
  if (browser_.minimized) minimized_at_ = tree_.NowUs();
  if (updates_) updates_->StopAt(minimized_at_);
  BuildWindow(Title(items_.empty() ? nullptr : &items_[0]), true, window, document);
  tree_.on_access = [this] { RunDue(); };
  window->visual_state = [this] {
    return Minimized() ? uia::kWindowVisualStateMinimized : uia::kWindowVisualStateNormal;
  };
  if (browser_.wakes_ms > 0) tree_.on_page_read = [this] { Wake(); };
  Show(items_.empty() ? -1 : 0, false, tree_.NowUs(), nullptr);
}

SimEdge::~SimEdge() {
  tree_.on_access = nullptr;
  tree_.on_page_read = nullptr;
}

bool SimEdge::Minimized() const {
  return tree_.NowUs() >= minimized_at_;
}

void SimEdge::MakePageButton(const SimNodeRef& node, std::function<void()> action) {
  node->MakeButton([this, action = std::move(action)] {
    if (Minimized()) {
      ++held_presses;
      held_actions_.push_back(action);
      return;
    }
    Act(action);
  });
}

void SimEdge::Act(const std::function<void()>& action) {
  if (!updates_) {
    action();
    return;
  }
  acting_at_ = updates_->BeginPress(tree_.NowUs());
  action();
  updates_->EndPress();
  acting_at_ = -1;
}

void SimEdge::Changed(int64_t at_us) {
  if (updates_) updates_->Changed(at_us);
}

void SimEdge::Remove(const SimNodeRef& node, int64_t at_us, int64_t dies_at_us) {
  if (updates_) {
    updates_->Remove(node, at_us, dies_at_us);
  } else {
    node->Detach(dies_at_us);
  }
}

void SimEdge::RemoveChildren(const SimNodeRef& node, int64_t at_us, int64_t dies_at_us) {
  auto old = node->children;
  for (const SimNodeRef& child : old) Remove(child, at_us, dies_at_us);
}

void SimEdge::Wake() {
  if (woken_ || !stand_in_) return;
  woken_ = true;
  const int64_t at = tree_.NowUs() + static_cast<int64_t>(browser_.wakes_ms) * 1000;
  stand_in_->KillAt(at);
  document->born_at = at;
  Changed(at);
}

void SimEdge::HoldPage() {
  held_ = true;
  const int64_t at = minimized_at_;
  auto hold_birth = [this, at](const SimNodeRef& node) {
    if (!node || node->born_at <= at) return;
    node->born_at = SimNode::kNever;
    held_births_.push_back(node);
  };
  std::function<void(const SimNodeRef&)> hold_death = [&](const SimNodeRef& node) {
    if (node->dies_at <= at) return;
    if (node->dies_at != SimNode::kNever) {
      node->dies_at = SimNode::kNever;
      held_deaths_.push_back(node);
    }
    for (const SimNodeRef& child : node->children) hold_death(child);
  };
  if (panel_) {
    for (const SimNodeRef& child : panel_->children) hold_birth(child);
  }
  hold_birth(dialog_);
  for (const SimNodeRef& old : old_panels_) hold_death(old);
  // A page that had not woken by then does not, while the window is minimised.
  if (stand_in_ && document->born_at > at) {
    hold_birth(document);
    hold_death(stand_in_);
  }
}

void SimEdge::Restore() {
  RunDue();  // holds the page if the minimising is still to be carried out
  if (!Minimized()) return;
  const int64_t now = tree_.NowUs();
  minimized_at_ = SimNode::kNever;
  held_ = false;
  for (const SimNodeRef& node : held_births_) node->born_at = now;
  for (const SimNodeRef& node : held_deaths_) node->KillAt(now);
  held_births_.clear();
  held_deaths_.clear();
  if (updates_) updates_->Resume(now);
  RunDue();
  auto actions = std::move(held_actions_);
  held_actions_.clear();
  for (const auto& action : actions) {
    Act(action);
    RunDue();
  }
}

const std::string& SimEdge::shown_id() const {
  static const std::string kNone;
  return shown_ >= 0 ? items_[static_cast<std::size_t>(shown_)].id : kNone;
}

std::string SimEdge::Title(const SimItem* item) const {
  if (item == nullptr) return "Google フォト";
  return S(item->video ? ids().video : ids().photo) + S(ids().photos_title_suffix);
}

void SimEdge::BuildWindow(const std::string& title, bool with_viewer, SimNodeRef& window_out,
                          SimNodeRef& document_out) {
  window_out = tree_.desktop()->Add(uia::kWindow, title + " - 個人 - Microsoft Edge",
                                    ids().edge_window_class);
  auto root = window_out->Add(uia::kPane, "", ids().edge_root_view_class);
  auto non_client = root->Add(uia::kPane, "", ids().edge_non_client_view_class);
  non_client->Add(uia::kPane, "", "GlassBrowserCaptionButtonContainer");
  auto frame = non_client->Add(uia::kPane, "", ids().edge_frame_view_class);
  frame->Add(uia::kPane, "", "TabStripRegionView");
  auto view = frame->Add(uia::kPane, "", ids().edge_browser_view_class);
  view->Add(uia::kPane, "", "TopContainerView");
  auto split = view->Add(uia::kPane, "", ids().edge_sidebar_split_view_class);
  auto holder = split->Add(uia::kPane, "", "ContentsWebView");
  window_out->visual_state = [] { return uia::kWindowVisualStateNormal; };
  if (with_viewer && browser_.wakes_ms > 0) {
    // Until the page's first tree arrives, the tab holds an empty document.
    stand_in_ = holder->Add(uia::kDocument, "", "", ids().edge_document_automation_id);
    stand_in_->in_page = true;
  }
  document_out = holder->Add(uia::kDocument, title, "", ids().edge_document_automation_id);
  if (!with_viewer) return;
  document_out->in_page = true;
  if (stand_in_) document_out->born_at = SimNode::kNever;
  if (browser_.document_value) {
    document_out->value = [this] {
      last_address_read_ = AddressNow();
      address_read_ = true;
      if (shown_ >= 0 && last_address_read_ == AddressOf(items_[static_cast<std::size_t>(shown_)]))
        own_address_read_ = true;
      return last_address_read_;
    };
  }

  if (browser_.page_elements) {
    for (const SimRow& row : *browser_.page_elements)
      AddPageElement(row, document_out, false, false);
    return;
  }
  auto page = document_out->Add(uia::kGroup, "", "yDSiEe");
  viewer = page->Add(uia::kGroup, "", S(ids().viewer_class));
  menu_bar = viewer->Add(uia::kMenuBar, "", S(ids().viewer_menu_bar_class));
  auto tools = menu_bar->Add(uia::kGroup, "", "");
  MakeInfoButton(tools->Add(uia::kButton, S(ids().info_button_name), S(ids().info_button_class)));
  if (browser_.trash_button)
    MakeTrashButton(menu_bar->Add(uia::kButton, S(ids().trash_button_name)));
  MakePrevButton(viewer->Add(uia::kButton, S(ids().prev_button_name)));
  if (browser_.next_button) MakeNextButton(viewer->Add(uia::kButton, S(ids().next_button_name)));
  panel_text_ = viewer->Add(uia::kText, "情報", S(ids().info_panel_open_class));
  panel_text_->hidden = !panel_open_;
  panel_ = viewer->Add(uia::kGroup, "", "");
}

void SimEdge::MakeInfoButton(const SimNodeRef& node) {
  info_button = node;
  MakePageButton(info_button, [this] {
    panel_open_ = !panel_open_;
    if (panel_text_) panel_text_->hidden = !panel_open_;
    BuildPanel(Now());
  });
}

void SimEdge::MakeTrashButton(const SimNodeRef& node) {
  trash_button = node;
  MakePageButton(trash_button, [this] {
    const int lands_ms = shown_ >= 0 ? items_[static_cast<std::size_t>(shown_)].trash_lands_ms : 0;
    if (lands_ms <= 0) {
      OnTrash(last_judged_, last_address_read_);
      return;
    }
    schedule_.Add({Now() + static_cast<int64_t>(lands_ms) * 1000, show_count_,
                   PageEvent::What::Trash, last_judged_, last_address_read_});
  });
}

void SimEdge::RenewTrashButton(int64_t at_us, int64_t back_at_us) {
  const SimNodeRef old = trash_button;
  const auto parent = old->parent.lock();
  if (!parent) return;
  const SimNodeRef node =
      parent->Add(old->control_type, old->name, old->class_name, old->automation_id);
  auto& siblings = parent->children;
  siblings.pop_back();
  siblings.insert(std::find(siblings.begin(), siblings.end(), old), node);
  node->enabled = old->enabled;
  node->enabled_from = old->enabled_from;
  node->born_at = back_at_us;
  Remove(old, at_us, at_us);
  MakeTrashButton(node);
  Changed(back_at_us);
}

void SimEdge::MakePrevButton(const SimNodeRef& node) {
  prev_button = node;
  MakePageButton(prev_button, [this] {
    ++prev_presses;
    const int prev = PrevIndex(shown_);
    if (shown_ >= 0 && prev >= 0 && !leaving_) {
      leaving_by_itself_ = false;
      Show(prev, false, Now(), &items_[static_cast<std::size_t>(shown_)]);
    }
  });
}

void SimEdge::MakeNextButton(const SimNodeRef& node) {
  next_button = node;
  MakePageButton(next_button, [this] {
    ++next_presses;
    PressNext(Now());
  });
}

void SimEdge::AddPageElement(const SimRow& row, const SimNodeRef& parent, bool in_viewer,
                             bool in_menu_bar) {
  const page::PageIds& p = ids();
  const bool button = row.type == uia::kButton;
  // The dialog appears at a trash press; the panel's content is the item's.
  if (row.type == uia::kWindow && row.class_name == p.trash_dialog_class) return;
  const bool trash = in_menu_bar && !trash_button && button && row.name == p.trash_button_name;
  const bool next = in_viewer && !next_button && button && row.name == p.next_button_name;
  if ((trash && !browser_.trash_button) || (next && !browser_.next_button)) return;
  auto node = parent->Add(row.type, row.name, row.class_name, row.automation_id);
  node->enabled = row.enabled;
  if (!viewer && row.type == uia::kGroup && row.class_name == p.viewer_class) {
    viewer = node;
    in_viewer = true;
  } else if (in_viewer && !menu_bar && row.type == uia::kMenuBar &&
             row.class_name == p.viewer_menu_bar_class) {
    menu_bar = node;
    in_menu_bar = true;
  } else if (in_menu_bar && !info_button && button && row.name == p.info_button_name &&
             row.class_name == p.info_button_class) {
    MakeInfoButton(node);
  } else if (trash) {
    MakeTrashButton(node);
  } else if (next) {
    MakeNextButton(node);
  } else if (in_viewer && !prev_button && button && row.name == p.prev_button_name) {
    MakePrevButton(node);
  } else if (in_viewer && !panel_text_ && row.type == uia::kText &&
             row.class_name == p.info_panel_open_class) {
    panel_text_ = node;
    panel_text_->hidden = !panel_open_;
  } else if (in_viewer && !panel_) {
    for (const SimRow& child : row.children) {
      if (child.type == uia::kText && child.name == p.details_heading) {
        panel_ = node;
        return;
      }
    }
  }
  for (const SimRow& child : row.children) AddPageElement(child, node, in_viewer, in_menu_bar);
}

void SimEdge::RunDue() {
  if (running_due_) return;
  running_due_ = true;
  while (true) {
    // While the window is minimised the page stands as it was at the minimising.
    const int64_t now = std::min(tree_.NowUs(), minimized_at_);
    const std::optional<PageEvent> due = schedule_.TakeDue(now);
    if (!due) break;
    const PageEvent& event = *due;
    switch (event.what) {
      case PageEvent::What::Trash:
        OnTrash(event.judged, event.address);
        break;
      case PageEvent::What::Arrow:
        if (event.show == show_count_) PressNext(event.at_us, true);
        break;
      case PageEvent::What::Leave:
        if (event.show == show_count_) MoveOn(event.at_us);
        break;
    }
  }
  if (Minimized() && !held_) HoldPage();
  if (updates_) updates_->Advance();
  running_due_ = false;
}

void SimEdge::PressNext(int64_t at_us, bool by_itself) {
  if (shown_ < 0 || leaving_ || NextIndex(shown_) < 0) return;
  const SimItem& item = items_[static_cast<std::size_t>(shown_)];
  NoteLeftBeforeAddress(at_us, by_itself);
  leaving_by_itself_ = by_itself;
  if (item.leave_ms <= 0) {
    MoveOn(at_us);
    return;
  }
  leaving_ = true;
  const int64_t move_at = at_us + static_cast<int64_t>(item.leave_ms) * 1000;
  schedule_.Add({move_at, show_count_, PageEvent::What::Leave, {}, {}});
  PlanAddress(move_at);
}

void SimEdge::NoteLeftBeforeAddress(int64_t at_us, bool by_itself) {
  // Once the page has done so by itself, a press that leaves an item before its address came
  // does too: the walk may have read that item under the address of the item before it. So does
  // a press that leaves an item the page showed by itself: until the item's own address came,
  // the address named the item passed.
  if (shown_ < 0 || !(by_itself || passed_before_address_ || shown_by_itself_)) return;
  const SimItem& item = items_[static_cast<std::size_t>(shown_)];
  const std::string own = AddressOf(item);
  if (!edge::ItemKey(own) || ItemOfAddress(own).empty()) return;
  // Left by itself before the tool first read the address: for the tool, the item's address
  // never came.
  if (by_itself && !address_read_) {
    record_.NoteLeftBeforeAddress(item.id);
    passed_before_address_ = true;
    return;
  }
  const std::vector<PageAddresses::Change>& changes = addresses_.changes();
  for (std::size_t i = show_addresses_from_; i < changes.size(); ++i) {
    if (changes[i].address != own) continue;
    // It came in time: it stood long enough for a read at the walk's spacing to see it, or the
    // tool read it; or it came later than a sound page's address comes.
    if (changes[i].at_us + kAddressSeenUs <= at_us || own_address_read_ ||
        changes[i].at_us - shown_at_us_ > kSoundAddressUs)
      return;
    record_.NoteLeftBeforeAddress(item.id);
    passed_before_address_ = true;
    return;
  }
}

void SimEdge::MoveOn(int64_t at_us) {
  leaving_ = false;
  if (shown_ < 0) return;
  const SimItem& item = items_[static_cast<std::size_t>(shown_)];
  int next = NextIndex(shown_);
  // After the last item goes to the trash the viewer shows the item before it; after the last
  // remaining one, the page leaves the viewer.
  if (next < 0 && item.in_trash) next = PrevIndex(shown_);
  if (next >= 0) {
    Show(next, true, at_us, &item);
  } else if (item.in_trash) {
    LeaveViewer(at_us);
  }
}

void SimEdge::RetirePanel(int64_t at_us, const SimItem* leaving, bool for_good) {
  const int64_t now = Now();
  for (auto it = old_panels_.begin(); it != old_panels_.end();) {
    if ((*it)->dies_at <= now) {
      Remove(*it, (*it)->dies_at, (*it)->dies_at);
      it = old_panels_.erase(it);
    } else {
      ++it;
    }
  }
  if (!panel_ || panel_->children.empty()) return;
  // A panel that had not appeared yet never appears.
  for (auto& child : panel_->children) {
    if (child->born_at > at_us) child->KillAt(at_us);
  }
  const int stays_ms = leaving != nullptr && !for_good ? leaving->stays_ms : 0;
  const int64_t dies_at = at_us + static_cast<int64_t>(stays_ms) * 1000;
  if (leaving != nullptr && leaving->blink_ms > 0) {
    // The info list is the panel's last child; the heading, when shown, comes before it.
    const SimNodeRef& list = panel_->children.back();
    list->blinks_from = at_us;
    list->blinks_until = at_us + static_cast<int64_t>(leaving->blink_ms) * 1000;
    Changed(list->blinks_until);
  }
  if (leaving != nullptr && leaving->stays_findable && stays_ms > 0) {
    // The old panel stays in place, whole, and the next one is made after it, as the page does.
    const SimNodeRef old = panel_;
    const SimNodeRef holder = old->parent.lock();
    if (!holder) return;
    panel_ = holder->Add(old->control_type, old->name, old->class_name, old->automation_id);
    panel_->in_control_view = old->in_control_view;
    panel_->born_at = at_us;
    auto& siblings = holder->children;
    siblings.pop_back();
    siblings.insert(std::find(siblings.begin(), siblings.end(), old) + 1, panel_);
    Changed(at_us);
    old->KillAt(dies_at);
    Changed(dies_at);
    old_panels_.push_back(old);
    return;
  }
  RemoveChildren(panel_, at_us, dies_at);
}

void SimEdge::Show(int index, bool moved, int64_t at_us, const SimItem* leaving) {
  Changed(at_us);
  RetirePanel(at_us, leaving, false);
  shown_ = index;
  ++show_count_;
  leaving_ = false;
  shown_by_itself_ = leaving_by_itself_;
  leaving_by_itself_ = false;
  int64_t born_at = at_us;
  if (leaving != nullptr) born_at += static_cast<int64_t>(leaving->gap_ms) * 1000;
  if (index >= 0) {
    SimItem& item = items_[static_cast<std::size_t>(index)];
    ++item.shown_count;
    if (item.shown_count == 1 && item.minimize_ms > 0) {
      minimized_at_ =
          std::min(minimized_at_, at_us + static_cast<int64_t>(item.minimize_ms) * 1000);
      if (updates_) updates_->StopAt(minimized_at_);
    }
    // The first item's address is there from the start; an address set ahead stands.
    const std::vector<PageAddresses::Change>& changes = addresses_.changes();
    const bool set_ahead =
        planned_address_ == index && !changes.empty() && changes.back().address == AddressOf(item);
    planned_address_ = -1;
    show_addresses_from_ = changes.size() - (set_ahead ? 1 : 0);
    shown_at_us_ = at_us;
    own_address_read_ = false;
    if (!set_ahead) {
      const int64_t after_us =
          show_count_ == 1 ? 0 : static_cast<int64_t>(std::max(item.address_ms, 0)) * 1000;
      SetAddress(at_us + after_us, AddressOf(item));
    }
    window->name = Title(&item) + " - 個人 - Microsoft Edge";
    document->name = browser_.page_title ? *browser_.page_title : Title(&item);
    if (prev_button) prev_button->hidden = PrevIndex(index) < 0;
    // A next button with nothing to go to is disabled, as the page's is in Chromium (and a
    // disabled button offers no Invoke). The buttons' states change with the item shown: a
    // lagging tree shows them with the update that carries it.
    const int64_t shown_us = tree_.ShownUs();
    if (next_button)
      next_button->EnableFrom(at_us, NextIndex(index) >= 0 && !item.next_fails, shown_us);
    if (trash_button) {
      if (item.trash_silent_ms > 0)
        RenewTrashButton(at_us, at_us + static_cast<int64_t>(item.trash_silent_ms) * 1000);
      const int64_t enabled_at = at_us + static_cast<int64_t>(item.trash_disabled_ms) * 1000;
      if (enabled_at > at_us) trash_button->EnableFrom(at_us, false, shown_us);
      trash_button->EnableFrom(enabled_at, true, shown_us);
      Changed(enabled_at);
    }
    if (item.moves_on_ms > 0) {
      const int64_t arrow_at = at_us + static_cast<int64_t>(item.moves_on_ms) * 1000;
      schedule_.Add({arrow_at, show_count_, PageEvent::What::Arrow, {}, {}});
      if (NextIndex(index) >= 0) PlanAddress(arrow_at + static_cast<int64_t>(item.leave_ms) * 1000);
    }
  } else {
    if (prev_button) prev_button->hidden = true;
    if (next_button) next_button->EnableFrom(at_us, false, tree_.ShownUs());
  }
  BuildPanel(born_at);
  if (moved && on_moved) on_moved();
}

void SimEdge::LeaveViewer(int64_t at_us) {
  RetirePanel(at_us, nullptr, true);
  shown_ = -1;
  ++show_count_;
  viewer_left_ = true;
  SetAddress(at_us, "https://photos.google.com/");
  if (viewer) viewer->KillAt(at_us);
  Changed(at_us);
  window->name = Title(nullptr) + " - 個人 - Microsoft Edge";
  document->name = browser_.page_title ? *browser_.page_title : Title(nullptr);
}

void SimEdge::BuildPanel(int64_t born_at_us) {
  if (!panel_) return;
  RemoveChildren(panel_, Now(), Now());
  Changed(born_at_us);
  if (!panel_open_ || shown_ < 0) return;
  const SimItem& item = items_[static_cast<std::size_t>(shown_)];
  const bool details = item.details == DetailsFault::None ||
                       (item.details == DetailsFault::Late && item.shown_count >= 2);
  if (details) panel_->Add(uia::kText, S(ids().details_heading))->born_at = born_at_us;
  auto list = panel_->Add(uia::kGroup, "", "");
  list->born_at = born_at_us;
  record_.NoteList(list->runtime_id, item.id);
  HookInfoList(list, item.id);
  BuildRows(item, list);
}

void SimEdge::HookInfoList(const SimNodeRef& list, const std::string& id) {
  // The judging reads an info list in one look rooted at the list; no other look of the walk's
  // is. The tree calls a copy of the hook, so the flag lives outside it.
  list->on_look = [this, id, read = std::make_shared<bool>(false)] {
    last_judged_ = id;
    if (*read) return;
    *read = true;
    // Only an address that the document gives and that names an item tells one.
    const std::optional<std::string> address =
        browser_.document_value ? PageAddress() : std::nullopt;
    const bool names_item = address && edge::ItemKey(*address);
    const std::string address_item = names_item ? ItemOfAddress(address) : std::string();
    record_.NoteJudging(id, address_item, Adjacent(id, address_item), PassedBeside(id));
  };
}

void SimEdge::AddRaw(const SimRow& row, const SimNodeRef& parent) {
  auto node = parent->Add(row.type, row.name, row.class_name, row.automation_id);
  node->enabled = row.enabled;
  for (const SimRow& child : row.children) AddRaw(child, node);
}

void SimEdge::BuildRows(const SimItem& item, const SimNodeRef& list) {
  if (item.rows) {
    for (const SimRow& row : *item.rows) AddRaw(row, list);
    return;
  }
  list->Add(uia::kButton, item.date_row, S(ids().date_row_class));
  if (item.free_storage) list->Add(uia::kText, S(ids().no_storage_note));
  if (item.camera) {
    list->Add(uia::kGroup, S(ids().camera_label) + *item.camera, S(ids().detail_row_class));
    for (const std::string& row : item.exif) {
      if (StartsWith(row, ids().iso)) {
        list->Add(uia::kGroup, "")->Add(uia::kText, row);
      } else {
        list->Add(uia::kText, row);
      }
    }
    list->Add(uia::kText, S(ids().file_name_label) + item.file_name);
  } else {
    list->Add(uia::kGroup, S(ids().file_name_label) + item.file_name, S(ids().detail_row_class));
  }
  if (item.megapixels && item.image_size) {
    list->Add(uia::kText, S(ids().megapixels_label) + *item.megapixels);
    list->Add(uia::kText, S(ids().size_label) + *item.image_size);
  }
  list->Add(uia::kImage, "");
  for (const std::string& text : item.source) list->Add(uia::kText, text);
  list->Add(uia::kImage, "");
  if (item.file_size) {
    list->Add(uia::kGroup, S(ids().file_size_label) + *item.file_size);
  } else {
    list->Add(uia::kButton, "編集");
  }
  list->Add(uia::kButton, "共有");
}

void SimEdge::OnTrash(const std::string& judged, const std::optional<std::string>& address) {
  if (shown_ < 0 || !items_[static_cast<std::size_t>(shown_)].dialog) return;
  if (dialog_) return;
  const SimItem& item = items_[static_cast<std::size_t>(shown_)];
  dialog_item_ = shown_;
  dialog_judged_ = judged;
  dialog_address_ = address;
  dialog_ = document->Add(uia::kWindow, "", S(ids().trash_dialog_class));
  dialog_->born_at = Now() + static_cast<int64_t>(item.dialog_ms) * 1000;
  Changed(dialog_->born_at);
  dialog_->Add(uia::kText, "ゴミ箱に移動しますか？");
  // A press held while the window was minimised may come when the dialog is gone.
  MakePageButton(dialog_->Add(uia::kButton, S(ids().trash_cancel_name)), [this] {
    if (!dialog_) return;
    Remove(dialog_, Now(), Now());
    dialog_.reset();
    HidePanels(false);
  });
  HidePanels(true);
  MakePageButton(dialog_->Add(uia::kButton, S(ids().trash_button_name)), [this] {
    if (dialog_) OnConfirm();
  });
  if (on_dialog) on_dialog();
}

void SimEdge::HidePanels(bool hide) {
  // The page hides its panels when its dialog comes and shows them again when the dialog goes,
  // each in the page's own time: a lagging tree shows both with the update that carries it.
  if (!hide) {
    const int64_t now = Now();
    for (const SimNodeRef& node : hidden_behind_dialog_) {
      node->hidden_until = std::max(now, node->hidden_from);
      Changed(node->hidden_until);
    }
    hidden_behind_dialog_.clear();
    return;
  }
  if (!browser_.dialog_hides_page || !dialog_) return;
  const int64_t from = dialog_->born_at;
  std::function<void(const SimNodeRef&)> hide_all = [&](const SimNodeRef& node) {
    if (node->hidden_from == SimNode::kNever || node->hidden_until <= from) {
      node->hidden_from = from;
      node->hidden_until = SimNode::kNever;
      hidden_behind_dialog_.push_back(node);
    }
    for (const SimNodeRef& child : node->children) hide_all(child);
  };
  if (panel_) hide_all(panel_);
  for (const SimNodeRef& old : old_panels_) hide_all(old);
}

void SimEdge::OnConfirm() {
  const int64_t now = Now();
  Remove(dialog_, now, now);
  dialog_.reset();
  HidePanels(false);
  SimItem& item = items_[static_cast<std::size_t>(dialog_item_)];
  if (item.in_trash) return;
  item.in_trash = true;
  trashed_.push_back(item.id);
  record_.NoteTrashPress({item.id, dialog_judged_, dialog_address_,
                          item.id != dialog_judged_ && PageShowsOnly(dialog_judged_)});
  // The viewer moves on from the item only if it still shows it.
  if (dialog_item_ != shown_ || leaving_) return;
  NoteLeftBeforeAddress(now, false);
  leaving_by_itself_ = false;
  if (item.leave_ms <= 0) {
    MoveOn(now);
    return;
  }
  leaving_ = true;
  const int64_t move_at = now + static_cast<int64_t>(item.leave_ms) * 1000;
  schedule_.Add({move_at, show_count_, PageEvent::What::Leave, {}, {}});
  PlanAddress(move_at);
}

std::string SimEdge::AddressOf(const SimItem& item) const {
  return item.address ? *item.address : "https://photos.google.com/photo/" + item.id;
}

void SimEdge::SetAddress(int64_t at_us, std::string address) {
  addresses_.Set(at_us, std::move(address));
}

void SimEdge::PlanAddress(int64_t move_at_us) {
  if (shown_ < 0) return;
  int next = NextIndex(shown_);
  if (next < 0 && items_[static_cast<std::size_t>(shown_)].in_trash) next = PrevIndex(shown_);
  if (next < 0) return;
  const SimItem& item = items_[static_cast<std::size_t>(next)];
  if (item.address_ms >= 0) return;
  SetAddress(std::max(Now(), move_at_us + static_cast<int64_t>(item.address_ms) * 1000),
             AddressOf(item));
  planned_address_ = next;
}

std::optional<std::string> SimEdge::PageAddress() const {
  return addresses_.At(std::min(Now(), minimized_at_));
}

std::string SimEdge::ItemOfAddress(const std::optional<std::string>& address) const {
  if (!address) return {};
  std::string found;
  for (const SimItem& item : items_) {
    if (AddressOf(item) != *address) continue;
    if (!found.empty()) return {};
    found = item.id;
  }
  return found;
}

std::optional<std::string> SimEdge::AddressNow() const {
  // The address that the tree shows: the page's as of the browser's last update of the tree.
  return addresses_.At(std::min(tree_.ShownUs(), minimized_at_));
}

bool SimEdge::PageShowsOnly(const std::string& id) const {
  if (!viewer) return false;
  const int64_t now = Now();
  auto live = [now](const SimNode& node) {
    return !node.HiddenAt(now) && node.born_at <= now && now < node.dies_at;
  };
  std::vector<std::string> shown;
  std::function<void(const SimNodeRef&)> visit = [&](const SimNodeRef& node) {
    if (!live(*node)) return;
    for (std::size_t i = 0; i < node->children.size(); ++i) {
      const SimNode& child = *node->children[i];
      if (child.control_type == uia::kText && child.name == ids().details_heading && live(child) &&
          i + 1 < node->children.size() && live(*node->children[i + 1]))
        shown.push_back(record_.ItemOfList(node->children[i + 1]->runtime_id));
      visit(node->children[i]);
    }
  };
  visit(viewer);
  if (shown.size() != 1 || shown[0] != id) return false;
  if (!browser_.document_value) return true;
  const std::optional<std::string> address = PageAddress();
  // An address that names no item shows none, as no address does.
  if (address && !edge::ItemKey(*address)) return true;
  for (const SimItem& item : items_) {
    if (item.id == id) return address == AddressOf(item);
  }
  return false;
}

bool SimEdge::PassedBeside(const std::string& id) const {
  const std::vector<std::string>& passed = record_.left_before_address();
  return std::any_of(passed.begin(), passed.end(),
                     [&](const std::string& item) { return item == id || Adjacent(item, id); });
}

bool SimEdge::Adjacent(const std::string& a, const std::string& b) const {
  const auto at = [this](const std::string& id) {
    return std::find_if(items_.begin(), items_.end(),
                        [&id](const SimItem& item) { return item.id == id; });
  };
  auto first = at(a), second = at(b);
  if (first == items_.end() || second == items_.end() || first == second) return false;
  if (second < first) std::swap(first, second);
  return std::none_of(first + 1, second, [](const SimItem& item) { return !item.in_trash; });
}

int SimEdge::NextIndex(int index) const {
  if (index < 0) return -1;
  for (std::size_t i = static_cast<std::size_t>(index) + 1; i < items_.size(); ++i) {
    if (!items_[i].in_trash) return static_cast<int>(i);
  }
  return -1;
}

int SimEdge::PrevIndex(int index) const {
  for (int i = index - 1; i >= 0; --i) {
    if (!items_[static_cast<std::size_t>(i)].in_trash) return i;
  }
  return -1;
}

std::vector<std::string> SimEdge::remaining() const {
  std::vector<std::string> ids;
  for (const SimItem& item : items_) {
    if (!item.in_trash) ids.push_back(item.id);
  }
  return ids;
}

}  // namespace trel::sim
