#include "atspi/page_connection.h"

#include <string_view>

namespace trel::atspi {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The first web document under `root` (depth first) whose address begins with `prefix`.
AccessibleRef FindDocument(AtspiAccessible* root, const std::string& prefix, int depth) {
  auto role = RoleOf(root);
  if (!role.ok()) return {};
  if (role.value == ATSPI_ROLE_DOCUMENT_WEB) {
    auto uri = DocumentAttribute(root, "URI");
    if (uri.ok() && StartsWith(uri.value, prefix)) return AccessibleRef::Share(root);
    return {};  // a page's own documents (frames) are not looked into
  }
  if (depth > 40) return {};
  auto children = ChildrenOf(root);
  if (!children.ok()) return {};
  for (const AccessibleRef& child : children.value) {
    AccessibleRef found = FindDocument(child.get(), prefix, depth + 1);
    if (found) return found;
  }
  return {};
}

// libatspi cannot be started again in a process once it has been ended (its tables stay gone).
bool g_ended = false;

}  // namespace

PageConnection::PageConnection(EdgeFrame frame) : frame_(std::move(frame)) {
  // atspi_init answers 1 when it had been started already, which is as good.
  connected_ = !g_ended && atspi_init() >= 0;
}

PageConnection::~PageConnection() {
  document_ = AccessibleRef();
  if (!connected_) return;
  atspi_exit();
  g_ended = true;
}

bool PageConnection::StillTheDocument() {
  if (!document_) return false;
  auto uri = DocumentAttribute(document_.get(), "URI");
  return uri.ok() && StartsWith(uri.value, frame_.address_prefix) && RoleOf(document_.get()).ok();
}

AccessibleRef PageConnection::Document() {
  if (!connected_) return {};
  if (StillTheDocument()) return document_;
  document_ = AccessibleRef();
  AccessibleRef desktop(atspi_get_desktop(0));
  if (!desktop) return {};
  auto apps = ChildrenOf(desktop.get());
  if (!apps.ok()) return {};
  for (const AccessibleRef& app : apps.value) {
    // (libatspi's cache stays as it is: it serves reads only inside a main loop, which this
    // reader never runs, and setting its mask to none deadlocks the reader on the browser's
    // events.)
    document_ = FindDocument(app.get(), frame_.address_prefix, 0);
    if (document_) break;
  }
  return document_;
}

bool PageConnection::IsDocument(AtspiAccessible* accessible) const {
  // libatspi keeps one object per path of an application.
  return document_ && accessible == document_.get();
}

}  // namespace trel::atspi
