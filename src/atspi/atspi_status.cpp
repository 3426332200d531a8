#include "atspi/atspi_status.h"

namespace trel::atspi {

bool NamesGoneObject(std::string_view message) {
  // "... could not be processed as object /org/a11y/atspi/accessible/341 does not exist" once the
  // browser has dropped the node; the bus's own errors once the browser itself has gone.
  const bool object_gone = message.find("as object") != std::string_view::npos &&
                           message.find("does not exist") != std::string_view::npos;
  return object_gone || message.find("UnknownObject") != std::string_view::npos ||
         message.find("ServiceUnknown") != std::string_view::npos ||
         message.find("was not provided by any .service files") != std::string_view::npos ||
         message.find("The name is not activatable") != std::string_view::npos;
}

uia::Status StatusOfError(const GError* error) {
  if (!error) return uia::kOk;
  return NamesGoneObject(error->message ? error->message : "") ? uia::kElementNotAvailable
                                                               : uia::kEFail;
}

}  // namespace trel::atspi
