#include "sim/sim_shell.h"

#include "common/text.h"

namespace trel::sim {

SimShell::SimShell(std::string documents, std::string user_name) : user(std::move(user_name)) {
  const std::string profile = "C:\\Users\\" + user;
  script_host = {
      {"mydocuments", documents},
      {"desktop", profile + "\\Desktop"},
      {"appdata", profile + "\\AppData\\Roaming"},
      {"programs", profile + "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"},
      {"favorites", profile + "\\Favorites"},
      {"fonts", "C:\\Windows\\Fonts"}};
  numbers = {{2, profile + "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"},
             {5, documents},
             {16, profile + "\\Desktop"},
             {27, profile + "\\AppData\\Roaming\\Microsoft\\Windows\\Printer Shortcuts"},
             {36, "C:\\Windows"},
             {37, "C:\\Windows\\system32"},
             {38, "C:\\Program Files"},
             {39, profile + "\\Pictures"},
             {40, profile}};
  shell_names = {{"shell:downloads", profile + "\\Downloads"}, {"shell:userprofiles", "C:\\Users"}};
  drives = {{"C", true}, {"D", false}};
  folders = {"C:\\Windows", "C:\\Users", profile, documents};
}

std::optional<std::string> SimShell::ScriptHostFolder(const std::string& name) {
  script_host_asked.push_back(name);
  auto it = script_host.find(ToLowerAscii(name));
  if (it == script_host.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> SimShell::NamespaceFolder(int32_t csidl) {
  auto it = numbers.find(csidl);
  if (it == numbers.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> SimShell::NamespaceFolder(const std::string& shell_name) {
  auto it = shell_names.find(ToLowerAscii(shell_name));
  if (it == shell_names.end()) return std::nullopt;
  return it->second;
}

}  // namespace trel::sim
