#include "edge/page_ids.h"

#include <array>

namespace trel::page {

std::span<const PageIdKey> PageIdKeys() {
#define TRELBICK_PAGE_ID(name) \
  PageIdKey {                  \
#name, &PageIds::name      \
  }
  static const std::array kKeys = {
      TRELBICK_PAGE_ID(photos_title_suffix),
      TRELBICK_PAGE_ID(photo),
      TRELBICK_PAGE_ID(video),
      TRELBICK_PAGE_ID(edge_window_class),
      TRELBICK_PAGE_ID(edge_root_view_class),
      TRELBICK_PAGE_ID(edge_non_client_view_class),
      TRELBICK_PAGE_ID(edge_frame_view_class),
      TRELBICK_PAGE_ID(edge_browser_view_class),
      TRELBICK_PAGE_ID(edge_sidebar_split_view_class),
      TRELBICK_PAGE_ID(edge_document_automation_id),
      TRELBICK_PAGE_ID(viewer_class),
      TRELBICK_PAGE_ID(viewer_menu_bar_class),
      TRELBICK_PAGE_ID(info_panel_open_class),
      TRELBICK_PAGE_ID(info_button_name),
      TRELBICK_PAGE_ID(info_button_class),
      TRELBICK_PAGE_ID(next_button_name),
      TRELBICK_PAGE_ID(prev_button_name),
      TRELBICK_PAGE_ID(trash_button_name),
      TRELBICK_PAGE_ID(trash_dialog_class),
      TRELBICK_PAGE_ID(trash_cancel_name),
      TRELBICK_PAGE_ID(details_heading),
      TRELBICK_PAGE_ID(date_row_class),
      TRELBICK_PAGE_ID(no_storage_note),
      TRELBICK_PAGE_ID(detail_row_class),
      TRELBICK_PAGE_ID(date_taken),
      TRELBICK_PAGE_ID(date_taken_label),
      TRELBICK_PAGE_ID(time_taken_label),
      TRELBICK_PAGE_ID(gmt),
      TRELBICK_PAGE_ID(year_mark),
      TRELBICK_PAGE_ID(camera),
      TRELBICK_PAGE_ID(camera_label),
      TRELBICK_PAGE_ID(aperture_label),
      TRELBICK_PAGE_ID(exposure),
      TRELBICK_PAGE_ID(exposure_label),
      TRELBICK_PAGE_ID(focal_length),
      TRELBICK_PAGE_ID(focal_length_label),
      TRELBICK_PAGE_ID(iso),
      TRELBICK_PAGE_ID(iso_label),
      TRELBICK_PAGE_ID(file_name),
      TRELBICK_PAGE_ID(file_name_label),
      TRELBICK_PAGE_ID(megapixels),
      TRELBICK_PAGE_ID(megapixels_label),
      TRELBICK_PAGE_ID(size),
      TRELBICK_PAGE_ID(size_label),
      TRELBICK_PAGE_ID(file_size_label),
      TRELBICK_PAGE_ID(own_upload),
      TRELBICK_PAGE_ID(shared_save),
      TRELBICK_PAGE_ID(backed_up),
  };
#undef TRELBICK_PAGE_ID
  return kKeys;
}

namespace {

bool Fail(PageIdsError& error, const JsonValue& at, PageIdsError::Fault fault,
          const std::string& key, std::string message) {
  error.line = at.line;
  error.column = at.column;
  error.message = std::move(message);
  error.fault = fault;
  error.key = key;
  return false;
}

}  // namespace

PageIdsError TooLargeError() {
  PageIdsError error;
  error.message = "the file is larger than 4 MiB";
  error.fault = PageIdsError::Fault::TooLarge;
  return error;
}

PageIdsError UnreadableError() {
  PageIdsError error;
  error.message = "the file cannot be read";
  error.fault = PageIdsError::Fault::Unreadable;
  return error;
}

bool ReadPageIds(std::string_view text, PageIds& ids, int& count, PageIdsError& error) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  count = 0;
  if (text.size() > kMaxPageFileBytes) {
    error = TooLargeError();
    return false;
  }
  error.fault = PageIdsError::Fault::NotJson;
  auto root = ParseJson(text, error);
  return root && ApplyPageIds(*root, ids, count, error);
}

bool ApplyPageIds(const JsonValue& root, PageIds& ids, int& count, PageIdsError& error) {
  count = 0;
  if (root.type != JsonValue::Type::Object)
    return Fail(error, root, PageIdsError::Fault::NotAnObject, "",
                "an object of keys to texts was expected");
  PageIds read = ids;
  for (const JsonValue& member : root.members) {
    const PageIdKey* key = nullptr;
    for (const PageIdKey& k : PageIdKeys()) {
      if (k.key == member.key) key = &k;
    }
    if (key == nullptr)
      return Fail(error, member, PageIdsError::Fault::UnknownKey, member.key,
                  "unknown key \"" + member.key + "\"");
    if (member.type != JsonValue::Type::String)
      return Fail(error, member, PageIdsError::Fault::NotAText, member.key,
                  "the value of \"" + member.key + "\" must be a text");
    if (member.text.empty())
      return Fail(error, member, PageIdsError::Fault::EmptyText, member.key,
                  "the value of \"" + member.key + "\" is empty");
    read.*(key->member) = member.text;
  }
  ids = std::move(read);
  count = static_cast<int>(root.members.size());
  return true;
}

std::string PageIdsErrorText(std::string_view file_name, const PageIdsError& error) {
  std::string what;
  switch (error.fault) {
    case PageIdsError::Fault::NotJson:
      what = "JSON の書き方に誤りがあります。";
      break;
    case PageIdsError::Fault::TooLarge:
      what = "ファイルが大きすぎます（4 MiB まで）。";
      break;
    case PageIdsError::Fault::Unreadable:
      what = "ファイルを読めません。";
      break;
    case PageIdsError::Fault::NotAnObject:
      what = "全体が { } で囲んだ識別子と値の組ではありません。";
      break;
    case PageIdsError::Fault::UnknownKey:
      what = "「" + error.key + "」という識別子はありません。";
      break;
    case PageIdsError::Fault::NotAText:
      what = "「" + error.key + "」の値が文字列ではありません。";
      break;
    case PageIdsError::Fault::EmptyText:
      what = "「" + error.key + "」の値が空です。";
      break;
  }
  return std::string(file_name) + " " + std::to_string(error.line) + "行" +
         std::to_string(error.column) + "列: " + what;
}

}  // namespace trel::page
