// The shell as a platform service: special folders, drives, folders and the user's name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trel {

struct DriveInfo {
  std::string letter;  // "C"
  bool ready = false;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // A service is used through references; copying one would slice it.
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

 protected:
  Shell() = default;

 public:
  // A folder of the script host's SpecialFolders collection by name ("mydocuments"); nothing
  // when the name is unknown or the lookup fails.
  virtual std::optional<std::string> ScriptHostFolder(const std::string& name) = 0;
  // The path of a shell namespace folder given by a special-folder number (CSIDL).
  virtual std::optional<std::string> NamespaceFolder(int32_t csidl) = 0;
  // The same for a "shell:" name.
  virtual std::optional<std::string> NamespaceFolder(const std::string& shell_name) = 0;
  // The drives of the system, in the system's order.
  virtual std::vector<DriveInfo> Drives() = 0;
  // The path names an existing folder.
  virtual bool FolderExists(const std::string& path) = 0;
  // The value of the environment variable USERNAME.
  virtual std::string UserName() = 0;
};

}  // namespace trel
