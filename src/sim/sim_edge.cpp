#include "sim/sim_edge.h"

#include "common/text.h"
#include "walk/page_ids.h"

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
  BuildWindow(Title(items_.empty() ? nullptr : &items_[0]), true, window, document);
  Show(items_.empty() ? -1 : 0, false, 0);
}

const std::string& SimEdge::shown_id() const {
  static const std::string kNone;
  return shown_ >= 0 ? items_[static_cast<std::size_t>(shown_)].id : kNone;
}

std::string SimEdge::Title(const SimItem* item) const {
  if (item == nullptr) return "Google フォト";
  return S(item->video ? page::kVideo : page::kPhoto) + S(page::kPhotosTitleSuffix);
}

void SimEdge::BuildWindow(const std::string& title, bool with_viewer, SimNodeRef& window_out,
                          SimNodeRef& document_out) {
  window_out =
      tree_.desktop()->Add(uia::kWindow, title + " - 個人 - Microsoft Edge", "Chrome_WidgetWin_1");
  auto root = window_out->Add(uia::kPane, "", "BrowserRootView");
  auto non_client = root->Add(uia::kPane, "", "NonClientView");
  non_client->Add(uia::kPane, "", "GlassBrowserCaptionButtonContainer");
  auto frame = non_client->Add(uia::kPane, "", "BrowserFrameViewWin");
  frame->Add(uia::kPane, "", "TabStripRegionView");
  auto view = frame->Add(uia::kPane, "", "BrowserView");
  view->Add(uia::kPane, "", "TopContainerView");
  auto split = view->Add(uia::kPane, "", "SidebarContentsSplitView");
  auto holder = split->Add(uia::kPane, "", "ContentsWebView");
  document_out = holder->Add(uia::kDocument, title, "", "RootWebArea");
  if (!with_viewer) return;

  auto page = document_out->Add(uia::kGroup, "", "yDSiEe");
  viewer = page->Add(uia::kGroup, "", S(page::kViewerClass));
  menu_bar = viewer->Add(uia::kMenuBar, "", S(page::kViewerMenuBarClass));
  auto tools = menu_bar->Add(uia::kGroup, "", "");
  info_button = tools->Add(uia::kButton, S(page::kInfoButtonName), S(page::kInfoButtonClass));
  info_button->MakeButton([this] {
    panel_open_ = !panel_open_;
    panel_text_->hidden = !panel_open_;
    BuildPanel();
  });
  if (browser_.trash_button) {
    trash_button = menu_bar->Add(uia::kButton, S(page::kTrashButtonName));
    trash_button->MakeButton([this] { OnTrash(); });
  }
  prev_button = viewer->Add(uia::kButton, S(page::kPrevButtonName));
  prev_button->MakeButton([this] {
    ++prev_presses;
    const int prev = PrevIndex(shown_);
    if (shown_ >= 0 && prev >= 0)
      Show(prev, false, items_[static_cast<std::size_t>(shown_)].stays_ms);
  });
  if (browser_.next_button) {
    next_button = viewer->Add(uia::kButton, S(page::kNextButtonName));
    next_button->MakeButton([this] {
      ++next_presses;
      const int next = NextIndex(shown_);
      if (shown_ >= 0 && next >= 0)
        Show(next, true, items_[static_cast<std::size_t>(shown_)].stays_ms);
    });
  }
  panel_text_ = viewer->Add(uia::kText, "情報", S(page::kInfoPanelOpenClass));
  panel_text_->hidden = !panel_open_;
  panel_ = viewer->Add(uia::kGroup, "", "");
}

void SimEdge::Show(int index, bool moved, int leaving_stays_ms) {
  const int64_t now = tree_.NowUs();
  if (panel_) panel_->RemoveChildren(now + static_cast<int64_t>(leaving_stays_ms) * 1000);
  shown_ = index;
  judged_this_show_ = false;
  if (index >= 0) {
    SimItem& item = items_[static_cast<std::size_t>(index)];
    ++item.shown_count;
    window->name = Title(&item) + " - 個人 - Microsoft Edge";
    document->name = browser_.page_title ? *browser_.page_title : Title(&item);
    if (prev_button) prev_button->hidden = PrevIndex(index) < 0;
    if (next_button) next_button->invoke_available = NextIndex(index) >= 0 && !item.next_fails;
    if (trash_button) {
      trash_button->silent_until = now + static_cast<int64_t>(item.trash_silent_ms) * 1000;
      trash_button->disabled_until = now + static_cast<int64_t>(item.trash_disabled_ms) * 1000;
    }
  } else {
    if (prev_button) prev_button->hidden = true;
    if (next_button) next_button->invoke_available = false;
  }
  BuildPanel();
  if (moved && on_moved) on_moved();
}

void SimEdge::BuildPanel() {
  if (!panel_) return;
  panel_->RemoveChildren(tree_.NowUs());
  if (!panel_open_ || shown_ < 0) return;
  const SimItem& item = items_[static_cast<std::size_t>(shown_)];
  const bool details = item.details == DetailsFault::None ||
                       (item.details == DetailsFault::Late && item.shown_count >= 2);
  if (details) panel_->Add(uia::kText, S(page::kDetailsHeading));
  auto list = panel_->Add(uia::kGroup, "", "");
  BuildRows(item, list);
}

void SimEdge::HookDateRow(const SimNodeRef& row, const std::string& id) {
  row->on_name_read = [this, id] {
    if (judged_this_show_) return;
    judged_this_show_ = true;
    if (on_judging) on_judging(id);
  };
}

void SimEdge::AddRaw(const SimRow& row, const SimNodeRef& parent, const std::string& id) {
  auto node = parent->Add(row.type, row.name, row.class_name);
  if (row.type == uia::kButton && row.class_name == page::kDateRowClass) HookDateRow(node, id);
  for (const SimRow& child : row.children) AddRaw(child, node, id);
}

void SimEdge::BuildRows(const SimItem& item, const SimNodeRef& list) {
  if (item.rows) {
    for (const SimRow& row : *item.rows) AddRaw(row, list, item.id);
    return;
  }
  HookDateRow(list->Add(uia::kButton, item.date_row, S(page::kDateRowClass)), item.id);
  if (item.free_storage) list->Add(uia::kText, S(page::kNoStorageNote));
  if (item.camera) {
    list->Add(uia::kGroup, S(page::kCameraLabel) + *item.camera, S(page::kDetailRowClass));
    for (const std::string& row : item.exif) {
      if (StartsWith(row, page::kIso)) {
        list->Add(uia::kGroup, "")->Add(uia::kText, row);
      } else {
        list->Add(uia::kText, row);
      }
    }
    list->Add(uia::kText, S(page::kFileNameLabel) + item.file_name);
  } else {
    list->Add(uia::kGroup, S(page::kFileNameLabel) + item.file_name, S(page::kDetailRowClass));
  }
  if (item.megapixels && item.image_size) {
    list->Add(uia::kText, S(page::kMegapixelsLabel) + *item.megapixels);
    list->Add(uia::kText, S(page::kSizeLabel) + *item.image_size);
  }
  list->Add(uia::kImage, "");
  for (const std::string& text : item.source) list->Add(uia::kText, text);
  list->Add(uia::kImage, "");
  if (item.file_size) {
    list->Add(uia::kGroup, S(page::kFileSizeLabel) + *item.file_size);
  } else {
    list->Add(uia::kButton, "編集");
  }
  list->Add(uia::kButton, "共有");
}

void SimEdge::OnTrash() {
  if (shown_ < 0 || !items_[static_cast<std::size_t>(shown_)].dialog) return;
  if (dialog_) return;
  dialog_ = document->Add(uia::kWindow, "", S(page::kTrashDialogClass));
  dialog_->Add(uia::kText, "ゴミ箱に移動しますか？");
  dialog_->Add(uia::kButton, "キャンセル")->MakeButton([this] {
    dialog_->Detach(tree_.NowUs());
    dialog_.reset();
  });
  dialog_->Add(uia::kButton, S(page::kTrashButtonName))->MakeButton([this] { OnConfirm(); });
}

void SimEdge::OnConfirm() {
  dialog_->Detach(tree_.NowUs());
  dialog_.reset();
  SimItem& item = items_[static_cast<std::size_t>(shown_)];
  item.in_trash = true;
  trashed_.push_back(item.id);
  // The viewer shows the next item, or after the last one the item before it.
  int next = NextIndex(shown_);
  if (next < 0) next = PrevIndex(shown_);
  Show(next, true, item.stays_ms);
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
