#include "edge/item_key.h"

#include <vector>

namespace trel::edge {

std::string_view AddressWithoutQuery(std::string_view address) {
  return address.substr(0, address.find_first_of("?#"));
}

std::optional<std::string> ItemKey(std::string_view address) {
  constexpr std::string_view kHost = "photos.google.com";
  const std::size_t scheme = address.find("://");
  if (scheme == std::string_view::npos) return std::nullopt;
  // The path ends at the query or the fragment.
  std::string_view rest = AddressWithoutQuery(address.substr(scheme + 3));
  const std::size_t slash = rest.find('/');
  std::string_view host = rest.substr(0, slash);
  // A port or user part would make the address one that the viewer does not use.
  if (host.size() != kHost.size()) return std::nullopt;
  for (std::size_t i = 0; i < host.size(); ++i) {
    char c = host[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kHost[i]) return std::nullopt;
  }
  if (slash == std::string_view::npos) return std::nullopt;
  std::vector<std::string_view> segments;
  std::string_view path = rest.substr(slash + 1);
  while (true) {
    const std::size_t end = path.find('/');
    segments.push_back(path.substr(0, end));
    if (end == std::string_view::npos) break;
    path = path.substr(end + 1);
  }
  for (std::size_t i = segments.size(); i-- > 0;) {
    if (segments[i] != "photo") continue;
    if (i + 1 >= segments.size() || segments[i + 1].empty()) return std::nullopt;
    return std::string(segments[i + 1]);
  }
  return std::nullopt;
}

}  // namespace trel::edge
