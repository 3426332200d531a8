#include "win32/win_shell.h"

// clang-format off
#include <initguid.h>
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
// clang-format on

#include <iterator>
#include <map>

#include "common/text.h"
#include "win32/wide_text.h"

namespace trel::win32 {
namespace {

// The folder behind an item id list, freed when done.
std::optional<std::string> PathOfIdList(PIDLIST_ABSOLUTE list) {
  if (!list) return std::nullopt;
  wchar_t path[MAX_PATH * 4] = {};
  const BOOL ok =
      SHGetPathFromIDListEx(list, path, static_cast<DWORD>(std::size(path)), GPFIDL_DEFAULT);
  CoTaskMemFree(list);
  if (!ok || path[0] == L'\0') return std::nullopt;
  std::wstring folder(path);
  if (folder.rfind(L"::", 0) == 0) return std::nullopt;  // a virtual folder, not on disk
  // No trailing separator, except for a drive's root.
  while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  return Utf8(folder);
}

// The known folders behind the "shell:" names the tool uses.
std::optional<std::string> KnownFolder(const std::string& shell_name) {
  static const std::map<std::string, KNOWNFOLDERID> kKnown = {
      {"shell:downloads", FOLDERID_Downloads},
      {"shell:commondownloads", FOLDERID_PublicDownloads},
      {"shell:3d objects", FOLDERID_Objects3D},
      {"shell:userprofiles", FOLDERID_UserProfiles}};
  auto it = kKnown.find(ToLowerAscii(shell_name));
  if (it == kKnown.end()) return std::nullopt;
  PIDLIST_ABSOLUTE list = nullptr;
  if (FAILED(SHGetKnownFolderIDList(it->second, 0, nullptr, &list))) return std::nullopt;
  return PathOfIdList(list);
}

}  // namespace

std::optional<std::string> WinShell::ScriptHostFolder(const std::string& name) {
  // The script host's SpecialFolders names and the shell folders they stand for.
  static const std::map<std::string, int32_t> kFolders = {
      {"allusersdesktop", CSIDL_COMMON_DESKTOPDIRECTORY},
      {"allusersstartmenu", CSIDL_COMMON_STARTMENU},
      {"allusersprograms", CSIDL_COMMON_PROGRAMS},
      {"allusersstartup", CSIDL_COMMON_STARTUP},
      {"desktop", CSIDL_DESKTOPDIRECTORY},
      {"favorites", CSIDL_FAVORITES},
      {"fonts", CSIDL_FONTS},
      {"mydocuments", CSIDL_PERSONAL},
      {"nethood", CSIDL_NETHOOD},
      {"printhood", CSIDL_PRINTHOOD},
      {"programs", CSIDL_PROGRAMS},
      {"recent", CSIDL_RECENT},
      {"sendto", CSIDL_SENDTO},
      {"startmenu", CSIDL_STARTMENU},
      {"startup", CSIDL_STARTUP},
      {"templates", CSIDL_TEMPLATES},
      {"appdata", CSIDL_APPDATA}};
  auto it = kFolders.find(ToLowerAscii(Trim(name)));
  if (it == kFolders.end()) return std::nullopt;
  return NamespaceFolder(it->second);
}

std::optional<std::string> WinShell::NamespaceFolder(int32_t csidl) {
  PIDLIST_ABSOLUTE list = nullptr;
  if (FAILED(SHGetFolderLocation(nullptr, csidl, nullptr, 0, &list))) return std::nullopt;
  return PathOfIdList(list);
}

std::optional<std::string> WinShell::NamespaceFolder(const std::string& shell_name) {
  if (auto known = KnownFolder(shell_name)) return known;
  PIDLIST_ABSOLUTE list = nullptr;
  if (FAILED(SHParseDisplayName(Wide(shell_name).c_str(), nullptr, &list, 0, nullptr)))
    return std::nullopt;
  return PathOfIdList(list);
}

std::vector<DriveInfo> WinShell::Drives() {
  std::vector<DriveInfo> drives;
  const DWORD mask = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if (!(mask & (1u << i))) continue;
    const wchar_t root[] = {static_cast<wchar_t>(L'A' + i), L':', L'\\', L'\0'};
    // A drive is ready when its volume answers (a card reader without a card does not).
    const UINT old_mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    const BOOL ready =
        GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0);
    SetErrorMode(old_mode);
    drives.push_back(DriveInfo{std::string(1, static_cast<char>('A' + i)), ready != FALSE});
  }
  return drives;
}

bool WinShell::FolderExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string WinShell::UserName() {
  wchar_t buffer[256] = {};
  const DWORD n = GetEnvironmentVariableW(L"USERNAME", buffer, 256);
  if (n == 0 || n >= 256) return {};
  return Utf8(std::wstring_view(buffer, n));
}

}  // namespace trel::win32
