// The shell on Windows: special folders through the shell's own API (the folders the script
// host and Shell.Application give, without depending on the Windows Script Host), drives,
// folders and the user's name.
#pragma once

#include "common/shell.h"

namespace trel::win32 {

class WinShell final : public Shell {
 public:
  std::optional<std::string> ScriptHostFolder(const std::string& name) override;
  std::optional<std::string> NamespaceFolder(int32_t csidl) override;
  std::optional<std::string> NamespaceFolder(const std::string& shell_name) override;
  std::vector<DriveInfo> Drives() override;
  bool FolderExists(const std::string& path) override;
  std::string UserName() override;
};

}  // namespace trel::win32
