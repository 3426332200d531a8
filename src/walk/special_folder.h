// Resolves a folder key (a path, a special-folder name or number) to a folder path.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "common/event_pump.h"
#include "common/shell.h"
#include "window/main_window.h"

namespace trel {

// A key of a kind that is neither a text nor a 16-bit integer, by its text form.
struct OtherKey {
  std::string text;
};
using FolderKey = std::variant<std::string, int16_t, OtherKey>;

inline constexpr std::string_view kOk = "OK";
inline constexpr std::string_view kError = "Error";

class SpecialFolders {
 public:
  SpecialFolders(Shell& shell, MainWindow& window, EventPump& pump)
      : shell_(shell), window_(window), pump_(pump) {}

  // The folder's path, or "Error" after telling the user.
  std::string GetSpecialFolder(const FolderKey& key);
  // "OK" when the path starts with a network prefix or the letter of a ready drive.
  std::string CheckDrive(const std::string& path);
  // "OK" when the path names an existing folder on a ready drive or a network path.
  std::string CheckFolder(const std::string& path);

 private:
  std::string Fail(const std::string& key_text);

  Shell& shell_;
  MainWindow& window_;
  EventPump& pump_;
};

}  // namespace trel
