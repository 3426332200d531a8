#include "uia/call_failure.h"

#include <string_view>

namespace trel::uia {

std::string PlaceOf(const uia::CallSite& where) {
  std::string_view file = where.file;
  const std::size_t slash = file.find_last_of("/\\");
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  return std::string(file) + ":" + std::to_string(where.line);
}

void NoteFailure(UiaContext& ctx, const char* call, Status status, std::string what,
                 const uia::CallSite& where) {
  ctx.LastFailure =
      CallFailure{call, status, std::move(what), PlaceOf(where), ctx.clock.WaitClock()};
}

}  // namespace trel::uia
