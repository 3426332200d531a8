// A simulated shell: special folders by name, number and "shell:" name, drives, folders and the
// user's name, all set by the test or the simulator.
#pragma once

#include <map>
#include <set>
#include <string>

#include "common/shell.h"

namespace trel::sim {

class SimShell final : public Shell {
 public:
  // A Windows-like machine of user `user` whose Documents folder is `documents`.
  SimShell(std::string documents, std::string user);

  std::optional<std::string> ScriptHostFolder(const std::string& name) override;
  std::optional<std::string> NamespaceFolder(int32_t csidl) override;
  std::optional<std::string> NamespaceFolder(const std::string& shell_name) override;
  std::vector<DriveInfo> Drives() override { return drives; }
  bool FolderExists(const std::string& path) override { return folders.count(path) != 0; }
  std::string UserName() override { return user; }

  std::map<std::string, std::string> script_host;  // lowercase name → path
  std::map<int32_t, std::string> numbers;
  std::map<std::string, std::string> shell_names;  // lowercase name → path
  std::vector<DriveInfo> drives;
  std::set<std::string> folders;
  std::string user;
  std::vector<std::string> script_host_asked;  // the names asked for, as given
};

}  // namespace trel::sim
