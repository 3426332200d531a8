#include "app/start_request.h"

#include "walk/page_trace.h"

namespace trel {
namespace {

bool IsOption(const std::string& arg, std::string_view option) {
  if (arg.size() != option.size()) return false;
  for (std::size_t i = 0; i < arg.size(); ++i) {
    char c = arg[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != option[i]) return false;
  }
  return true;
}

}  // namespace

StartRequest ReadStartRequest(const std::vector<std::string>& args) {
  StartRequest request;
  const auto refuse = [](std::string arg) {
    return StartRequest{StartRequest::Kind::Refused, 0, std::move(arg)};
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (IsOption(arg, "/dump") && request.kind == StartRequest::Kind::Window) {
      request.kind = StartRequest::Kind::Dump;
    } else if (IsOption(arg, "/trace") && request.kind == StartRequest::Kind::Window) {
      request.kind = StartRequest::Kind::Trace;
      request.presses = kTracePressesDefault;
      if (i + 1 < args.size() && !args[i + 1].starts_with("/")) {
        const auto presses = ReadTracePresses(args[i + 1]);
        if (!presses) return refuse(arg + " " + args[i + 1]);
        request.presses = *presses;
        ++i;
      }
    }
    // Any other argument is left alone, as before there were options.
  }
  return request;
}

}  // namespace trel
