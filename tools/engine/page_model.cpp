#include "page_model.h"

#include "common/text.h"
#include "uia/automation.h"
#include "uia/control_types.h"

namespace trel::engine {
namespace {

sim::SimRow Row(int32_t type, std::string name, std::string class_name = {}) {
  sim::SimRow row;
  row.type = type;
  row.name = std::move(name);
  row.class_name = std::move(class_name);
  return row;
}

std::string Bool(bool value) {
  return value ? "true" : "false";
}

std::string Texts(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? ", " : "") + JsonQuote(texts[i]);
  return out + "]";
}

void AppendElement(std::string& out, const sim::SimRow& row) {
  out += "{\"type\": " + JsonQuote(uia::ControlTypeName(row.type)) +
         ", \"name\": " + JsonQuote(row.name) + ", \"class\": " + JsonQuote(row.class_name) +
         ", \"automation_id\": " + JsonQuote(row.automation_id) +
         ", \"enabled\": " + Bool(row.enabled) + ", \"children\": [";
  for (std::size_t i = 0; i < row.children.size(); ++i) {
    if (i) out += ", ";
    AppendElement(out, row.children[i]);
  }
  out += "]}";
}

std::string Elements(const std::vector<sim::SimRow>& rows) {
  std::string out = "[";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i) out += ", ";
    AppendElement(out, rows[i]);
  }
  return out + "]";
}

const char* DetailsName(sim::DetailsFault details) {
  switch (details) {
    case sim::DetailsFault::None:
      return "shown";
    case sim::DetailsFault::Late:
      return "late";
    case sim::DetailsFault::Missing:
      return "missing";
  }
  return "shown";
}

std::string Faults(const sim::SimItem& item) {
  auto ms = [](const char* key, int value) {
    return ", \"" + std::string(key) + "\": " + std::to_string(value);
  };
  return std::string("{\"details\": \"") + DetailsName(item.details) + "\"" +
         ms("leave_ms", item.leave_ms) + ms("stays_ms", item.stays_ms) +
         ", \"stays_findable\": " + Bool(item.stays_findable) + ms("blink_ms", item.blink_ms) +
         ms("gap_ms", item.gap_ms) + ms("dialog_ms", item.dialog_ms) +
         ms("moves_on_ms", item.moves_on_ms) + ms("trash_disabled_ms", item.trash_disabled_ms) +
         ms("trash_silent_ms", item.trash_silent_ms) + ms("address_ms", item.address_ms) +
         ms("trash_lands_ms", item.trash_lands_ms) + ", \"dialog\": " + Bool(item.dialog) +
         ", \"next_fails\": " + Bool(item.next_fails) + ms("minimize_ms", item.minimize_ms) + "}";
}

// The title the page's document shows while `item` is shown (none: the viewer was left).
std::string DocumentTitle(const sim::SimBrowser& browser, const sim::SimItem* item) {
  if (browser.page_title) return *browser.page_title;
  const page::PageIds& ids = browser.page;
  if (item == nullptr) return "Google フォト";
  return (item->video ? ids.video : ids.photo) + ids.photos_title_suffix;
}

std::string Item(const sim::SimBrowser& browser, const sim::SimItem& item) {
  const std::string address =
      item.address ? *item.address : "https://photos.google.com/photo/" + item.id;
  const std::vector<sim::SimRow> rows = InfoListRows(item, browser.page);
  return "{\"id\": " + JsonQuote(item.id) + ", \"kind\": \"" + (item.video ? "video" : "photo") +
         "\", \"title\": " + JsonQuote(DocumentTitle(browser, &item)) +
         ", \"address\": " + JsonQuote(address) + ", \"rows\": " + Elements(rows) +
         ", \"faults\": " + Faults(item) + "}";
}

std::string Ids(const page::PageIds& ids) {
  std::string out = "{";
  bool first = true;
  for (const page::PageIdKey& key : page::PageIdKeys()) {
    out += (first ? "" : ", ") + JsonQuote(key.key) + ": " + JsonQuote(ids.*(key.member));
    first = false;
  }
  return out + "}";
}

std::string Browser(const sim::SimBrowser& b) {
  return "{\"windows\": " + Texts(b.windows) + ", \"photos_window\": " + Bool(b.photos_window) +
         ", \"page_title\": " + (b.page_title ? JsonQuote(*b.page_title) : "null") +
         ", \"info_panel_open\": " + Bool(b.info_panel_open) +
         ", \"next_button\": " + Bool(b.next_button) +
         ", \"trash_button\": " + Bool(b.trash_button) +
         ", \"document_value\": " + Bool(b.document_value) +
         ", \"wakes_ms\": " + std::to_string(b.wakes_ms) + ", \"minimized\": " + Bool(b.minimized) +
         "}";
}

// The rows from the camera row to the file row: with a camera, its row, the exif rows (an ISO
// row inside an unnamed group) and the file name as a text; without, the file name as a row.
void AddCameraAndFileRows(const sim::SimItem& item, const page::PageIds& ids,
                          std::vector<sim::SimRow>& list) {
  if (!item.camera) {
    list.push_back(Row(uia::kGroup, ids.file_name_label + item.file_name, ids.detail_row_class));
    return;
  }
  list.push_back(Row(uia::kGroup, ids.camera_label + *item.camera, ids.detail_row_class));
  for (const std::string& row : item.exif) {
    if (StartsWith(row, ids.iso)) {
      sim::SimRow group = Row(uia::kGroup, "");
      group.children.push_back(Row(uia::kText, row));
      list.push_back(std::move(group));
    } else {
      list.push_back(Row(uia::kText, row));
    }
  }
  list.push_back(Row(uia::kText, ids.file_name_label + item.file_name));
}

}  // namespace

std::vector<sim::SimRow> InfoListRows(const sim::SimItem& item, const page::PageIds& ids) {
  if (item.rows) return *item.rows;
  std::vector<sim::SimRow> list;
  list.push_back(Row(uia::kButton, item.date_row, ids.date_row_class));
  if (item.free_storage) list.push_back(Row(uia::kText, ids.no_storage_note));
  AddCameraAndFileRows(item, ids, list);
  if (item.megapixels && item.image_size) {
    list.push_back(Row(uia::kText, ids.megapixels_label + *item.megapixels));
    list.push_back(Row(uia::kText, ids.size_label + *item.image_size));
  }
  list.push_back(Row(uia::kImage, ""));
  for (const std::string& text : item.source) list.push_back(Row(uia::kText, text));
  list.push_back(Row(uia::kImage, ""));
  if (item.file_size) {
    list.push_back(Row(uia::kGroup, ids.file_size_label + *item.file_size));
  } else {
    list.push_back(Row(uia::kButton, "編集"));
  }
  list.push_back(Row(uia::kButton, "共有"));
  return list;
}

std::string PageModelJson(const simcmd::Scenario& scenario) {
  const sim::SimBrowser& browser = scenario.browser;
  std::string out = "{\"ids\": " + Ids(browser.page) + ",\n \"browser\": " + Browser(browser) +
                    ",\n \"page_elements\": " +
                    (browser.page_elements ? Elements(*browser.page_elements) : "null") +
                    ",\n \"left_title\": " + JsonQuote(DocumentTitle(browser, nullptr)) +
                    ",\n \"items\": [";
  for (std::size_t i = 0; i < scenario.items.size(); ++i)
    out += std::string(i ? ",\n  " : "\n  ") + Item(browser, scenario.items[i]);
  return out + "\n ]}\n";
}

}  // namespace trel::engine
