// Questions to the accessibility bus sent all at once and answered after: the round trips of a
// look at many nodes overlap instead of following one another.
#pragma once

#include <atspi/atspi.h>
#include <dbus/dbus.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uia/automation.h"

namespace trel::atspi {

// A message of libdbus, owned.
struct DBusMessageFree {
  void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using OwnedMessage = std::unique_ptr<DBusMessage, DBusMessageFree>;

class BusQuestions {
 public:
  BusQuestions() = default;
  ~BusQuestions();
  BusQuestions(const BusQuestions&) = delete;
  BusQuestions& operator=(const BusQuestions&) = delete;

  // Sends a method call to the accessible's object, with `texts` and then `number` (when given)
  // as its arguments; the returned number names its answer once Wait() has returned (-1: the
  // message could not be sent, and its answer is a failure).
  int Ask(AtspiAccessible* accessible, const char* interface, const char* method,
          const std::vector<std::string>& texts = {}, std::optional<int32_t> number = std::nullopt);
  // Waits for every answer.
  void Wait();

  // The status of an answer: kOk, kElementNotAvailable when the bus says the object is gone, or
  // kEFail for any other failure.
  uia::Status StatusOf(int question) const;
  // An answer's single value, when it is of that type.
  std::optional<uint32_t> Unsigned(int question) const;
  std::optional<std::string> Text(int question) const;
  // A Properties.Get answer: the string in its variant.
  std::optional<std::string> VariantText(int question) const;
  std::optional<std::vector<uint32_t>> Unsigneds(int question) const;
  std::optional<std::vector<std::string>> Texts(int question) const;
  std::optional<std::map<std::string, std::string>> TextMap(int question) const;

 private:
  struct Question {
    DBusPendingCall* pending = nullptr;
    OwnedMessage answer;
  };
  const DBusMessage* ReplyOf(int question) const;
  std::vector<Question> questions_;
};

}  // namespace trel::atspi
