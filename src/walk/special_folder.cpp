/*
 * Turns a folder key into a path. A text key is tried first as an existing folder and then against
 * a table of names, whose entry decides how the shell is asked: through the script host, by number
 * or by "shell:" text. A 16-bit number skips the table and goes to the shell after a range check;
 * another kind of key fails at once. Failures in GetSpecialFolder end in Fail, which tells the
 * user, while CheckDrive and CheckFolder report theirs only by the returned text.
 */
#include "walk/special_folder.h"

#include <optional>
#include <string_view>

#include "common/text.h"
#include "window/window_helper.h"

namespace trel {
namespace {

struct ScriptHostName {};
struct UserNameKey {};
using Target = std::variant<ScriptHostName, int32_t, std::string_view, UserNameKey>;

struct KeyEntry {
  std::string_view key;  // empty for the user-name test
  Target target;
};

// Built once, on the first call. The order counts because the lookup stops at the first match. The
// keys are views of string literals, so a key made at run time would need storage of its own.
const std::vector<KeyEntry>& KeyTable() {
  static const std::vector<KeyEntry> table = [] {
    std::vector<KeyEntry> t;
    for (std::string_view name :
         {"programs", "mydocuments", "favorites", "startup", "recent", "sendto", "startmenu",
          "desktop", "nethood", "fonts", "templates", "allusersstartmenu", "allusersprograms",
          "allusersstartup", "allusersdesktop", "appdata", "printhood"})
      t.push_back({name, ScriptHostName{}});
    auto add = [&t](Target target, std::initializer_list<std::string_view> keys) {
      for (std::string_view k : keys) t.push_back({k, target});
    };
    add(2, {"プログラム"});
    add(5, {"documents"});
    add(6, {"お気に入り"});
    add(7, {"スタートアップ"});
    add(8, {"最近使った項目"});
    add(9, {"送る"});
    add(11, {"スタートメニュー", "スタート メニュー"});
    add(19, {"network shortcuts"});
    add(20, {"フォント"});
    add(21, {"テンプレート"});
    add(22, {"パブリックのスタートメニュー", "パブリックのスタート メニュー"});
    add(23, {"パブリックのプログラム"});
    add(24, {"パブリックのスタートアップ"});
    add(25, {"パブリックのデスクトップ", "パブリック デスクトップ"});
    add(26, {"roaming"});
    add(27, {"printer shortcuts", "プリンター", "プリンタ", "printers", "printer"});
    add(13, {"ミュージック", "mymusic", "music"});
    add(14, {"ビデオ", "myvideos", "videos"});
    add(28, {"local", "ローカル"});
    add(31, {"パブリックのお気に入り", "allusersfavorites"});
    add(32, {"inetcache", "cache", "キャッシュ"});
    add(33, {"inetcookies", "cookies", "クッキー"});
    add(34, {"history", "ヒストリー", "ヒストリ"});
    add(35, {"allusersprogramdata", "allusersappdata"});
    add(36, {"windows", "ウィンドウズ"});
    add(37, {"system32"});
    add(38, {"programfiles", "program files"});
    add(39, {"mypicture", "picture", "ピクチャー", "ピクチャ"});
    add(40, {"profile", "ユーザ", "ユーザー", "user"});
    add(41, {"syswow64", "systemx86"});
    add(42, {"program files (x86)", "programfilesx86", "プログラムx86"});
    add(43, {"common files", "commonFiles"});
    add(44, {"common filesx86", "commonFilesx86"});
    add(45, {"alluserstemplates", "パブリックのテンプレート"});
    add(46, {"allusersdocuments", "パブリックのドキュメント"});
    add(53, {"パブリックのミュージック", "allusersmusic"});
    add(54, {"パブリックのピクチャ", "alluserspictures"});
    add(55, {"パブリックのビデオ", "allusersvideos"});
    add(56, {"resources", "リソース"});
    add(58, {"oem links"});
    add(59, {"一時書き込みフォルダー", "Burn"});
    add(std::string_view("shell:CommonDownloads"), {"allusersdownload"});
    add(std::string_view("shell:Downloads"), {"download"});
    add(std::string_view("Shell:3D Objects"), {"3dobjects", "3d objects"});
    add(std::string_view("shell:UserProfiles"), {"userprofiles", "users"});
    add(5, {"ドキュメント"});
    add(16, {"デスクトップ"});
    // A user name equal to a key above resolves as that key; one equal to a key below resolves to
    // the profile folder instead.
    t.push_back({"", UserNameKey{}});
    add(std::string_view("shell:Downloads"), {"ダウンロード"});
    add(std::string_view("Shell:3D Objects"), {"3D オブジェクト"});
    return t;
  }();
  return table;
}

// Checks number keys only; the numbers in the table do not pass through here. Refused are 0,
// negatives, 12, 15, 50 to 52, 57, 60 and everything above 61.
bool AcceptedNumber(int n) {
  return (n >= 1 && n <= 11) || n == 13 || n == 14 || (n >= 16 && n <= 49) ||
         (n >= 53 && n <= 56) || n == 58 || n == 59 || n == 61;
}

}  // namespace

// The result is a non-empty text, so callers must compare it with kError rather than test for
// empty.
std::string SpecialFolders::Fail(const std::string& key_text) {
  BringFormToFront(window_, pump_);
  window_.ShowMessage("特殊フォルダの取得できませんでした。  FolderKey: " + key_text,
                      MsgButtons::OK, MsgIcon::None, std::nullopt);
  return std::string(kError);
}

std::string SpecialFolders::GetSpecialFolder(const FolderKey& key) {
  if (const auto* text = std::get_if<std::string>(&key)) {
    const std::string cleaned = Trim(RemoveAllNoCase(*text, "アドレス:"));
    // A plain name falls through to the table: "desktop" gives "de", which has no colon in second
    // place and fails the drive check.
    if (EqualsNoCase(CheckFolder(cleaned), kOk)) return cleaned;
    const std::string lowered = Trim(ToLowerAscii(cleaned));
    const std::string user = ToLowerAscii(shell_.UserName());
    for (const KeyEntry& entry : KeyTable()) {
      const bool is_user = std::holds_alternative<UserNameKey>(entry.target);
      // Without the test for an empty user name, an empty key would match it and yield the profile
      // folder. Keys are lowered too, since some hold capitals, such as "Burn".
      if (is_user ? (user.empty() || lowered != user) : lowered != ToLowerAscii(entry.key))
        continue;
      std::optional<std::string> path;
      if (std::holds_alternative<ScriptHostName>(entry.target)) {
        // The script host gets the text in the case it was given, not the lowered form.
        path = shell_.ScriptHostFolder(cleaned);
      } else if (is_user) {
        path = shell_.NamespaceFolder(40);
      } else if (const auto* number = std::get_if<int32_t>(&entry.target)) {
        path = shell_.NamespaceFolder(*number);
      } else {
        path = shell_.NamespaceFolder(std::string(std::get<std::string_view>(entry.target)));
      }
      // The first matching entry is final: when the shell gives no path for it, later entries are
      // not tried.
      if (!path || path->empty()) return Fail(cleaned);
      return *path;
    }
    return Fail(cleaned);
  }
  // Only an int16_t key comes here; the text "5" is looked up as a name and fails.
  if (const auto* number = std::get_if<int16_t>(&key)) {
    if (!AcceptedNumber(*number)) return Fail(std::to_string(*number));
    auto path = shell_.NamespaceFolder(static_cast<int32_t>(*number));
    if (!path || path->empty()) return Fail(std::to_string(*number));
    return *path;
  }
  return Fail(std::get<OtherKey>(key).text);
}

std::string SpecialFolders::CheckDrive(const std::string& path) {
  const std::string two = CharSubstr(Trim(path), 0, 2);
  // A network prefix passes without a look at the drives; whether the share can be reached is left
  // to the folder test.
  if (two == "\\\\") return std::string(kOk);
  if (two.empty()) return std::string(kError);
  if (CharSubstr(two, 1, 1) != ":") return std::string(kError);
  const std::string letter = CharSubstr(two, 0, 1);
  for (const DriveInfo& drive : shell_.Drives()) {
    if (EqualsNoCase(drive.letter, letter)) return std::string(drive.ready ? kOk : kError);
  }
  return std::string(kError);
}

std::string SpecialFolders::CheckFolder(const std::string& path) {
  // The drive is checked first, so the shell is not asked about a folder on a drive that is not
  // ready. The two characters are cut before CheckDrive trims them, so " C:\x" becomes "C" and
  // fails; GetSpecialFolder trims its text beforehand.
  if (EqualsNoCase(CheckDrive(CharSubstr(path, 0, 2)), kError)) return std::string(kError);
  return std::string(shell_.FolderExists(path) ? kOk : kError);
}

}  // namespace trel
