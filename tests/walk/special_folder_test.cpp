/*
 * Checks how a folder key becomes a path and which drives and folders count as reachable, using a
 * simulated shell, window and clock. GetSpecialFolder returns a path silently, or returns "Error"
 * after one message box that names the key. CheckDrive and CheckFolder answer "OK" or "Error"
 * instead of a path. gtest builds a new fixture for each test and table row, so a shell changed in
 * one does not reach the next.
 */
#include "walk/special_folder.h"

#include <gtest/gtest.h>

#include "sim/sim_clock.h"
#include "sim/sim_shell.h"
#include "sim/sim_window.h"

namespace trel::test {
namespace {

const std::string kDocs = "C:\\Users\\taro\\Documents";
const std::string kProfile = "C:\\Users\\taro";

class Folders : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, not the order listed here. SpecialFolders is
  // handed the other three, so it has to stay declared last.
  Folders() : shell(kDocs, "taro"), folders(shell, window, clock) {}
  sim::SimClock clock;
  sim::SimWindow window;
  sim::SimShell shell;
  SpecialFolders folders;
};

struct KeyCase {
  FolderKey key;
  std::string expect;  // a path, or the key as the failure message names it
  bool fails;
};

class FolderKeys : public Folders, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(FolderKeys, ResolveOrTellTheUser) {
  const KeyCase& c = GetParam();
  const std::string result = folders.GetSpecialFolder(c.key);
  if (!c.fails) {
    EXPECT_EQ(result, c.expect);
    EXPECT_TRUE(window.boxes.empty());
    return;
  }
  EXPECT_EQ(result, "Error");
  // Stops the test if the box is absent, since the lines below index boxes[0].
  ASSERT_EQ(window.boxes.size(), 1u);
  // A number is spelled out in the message: the key int16_t{12} ends it with "FolderKey: 12".
  EXPECT_EQ(window.boxes[0].text, "特殊フォルダの取得できませんでした。  FolderKey: " + c.expect);
  EXPECT_EQ(window.boxes[0].title, "Trelbick");
  EXPECT_EQ(window.boxes[0].icon, MsgIcon::None);
  EXPECT_EQ(window.activations.size(), 1u);
}

// The wrapper around each key picks its kind: text, a 16-bit number, or OtherKey. The number 5
// resolves to the documents folder, while OtherKey "3.5" fails and is named as given.
INSTANTIATE_TEST_SUITE_P(
    Table, FolderKeys,
    ::testing::Values(
        KeyCase{std::string("mydocuments"), kDocs, false},
        KeyCase{std::string("  MyDocuments  "), kDocs, false},
        KeyCase{std::string("C:\\Users"), "C:\\Users", false},
        KeyCase{std::string(" アドレス: C:\\Users "), "C:\\Users", false},
        KeyCase{std::string("アドレス:C:\\Users\\taro"), kProfile, false},
        KeyCase{std::string("Users"), "C:\\Users", false},               // a key: all user profiles
        KeyCase{std::string("taro\\Pictures"), "taro\\Pictures", true},  // relative: no folder
        KeyCase{std::string("D:\\data"), "D:\\data", true},              // drive not ready
        KeyCase{std::string("C:\\nowhere"), "C:\\nowhere", true},
        KeyCase{std::string("プログラム"),
                kProfile + "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs", false},
        KeyCase{std::string("Printers"),
                kProfile + "\\AppData\\Roaming\\Microsoft\\Windows\\Printer Shortcuts", false},
        KeyCase{std::string("download"), kProfile + "\\Downloads", false},
        KeyCase{std::string("ドキュメント"), kDocs, false},
        KeyCase{std::string("TARO"), kProfile, false},     // the user's name, any case
        KeyCase{std::string("cookies"), "cookies", true},  // the shell has no such folder
        KeyCase{std::string("nonsense"), "nonsense", true}, KeyCase{int16_t{5}, kDocs, false},
        KeyCase{int16_t{40}, kProfile, false}, KeyCase{int16_t{0}, "0", true},
        KeyCase{int16_t{12}, "12", true}, KeyCase{int16_t{62}, "62", true},
        KeyCase{int16_t{-1}, "-1", true},
        KeyCase{int16_t{61}, "61", true},  // accepted, but no folder here
        KeyCase{OtherKey{"3.5"}, "3.5", true}));

TEST_F(Folders, ScriptHostGetsTheKeyTrimmedInItsOwnCase) {
  folders.GetSpecialFolder(std::string("  MyDocuments "));
  EXPECT_EQ(shell.script_host_asked, (std::vector<std::string>{"MyDocuments"}));
}

TEST_F(Folders, FixedKeysComeBeforeTheUserName) {
  // The user's name now equals a fixed key. Matched as a user name, "documents" would give the
  // profile folder, so getting kDocs shows which lookup runs first.
  shell.user = "Documents";
  EXPECT_EQ(folders.GetSpecialFolder(std::string("documents")), kDocs);  // number 5, not 40
  shell.user = "ダウンロード";
  EXPECT_EQ(folders.GetSpecialFolder(std::string("ダウンロード")), kProfile);  // 40 first
  shell.user = "";
  EXPECT_EQ(folders.GetSpecialFolder(std::string("")), "Error");
}

struct DriveCase {
  const char* path;
  const char* expect;
};

class Drives : public Folders, public ::testing::WithParamInterface<DriveCase> {};

// A network path passes without a drive letter. Otherwise leading spaces and a lower-case letter
// are accepted, but the colon is required: "  C:" passes and "C" does not.
TEST_P(Drives, CheckDrive) {
  EXPECT_EQ(folders.CheckDrive(GetParam().path), GetParam().expect);
}

INSTANTIATE_TEST_SUITE_P(Table, Drives,
                         ::testing::Values(DriveCase{"\\\\server\\share", "OK"},
                                           DriveCase{"c:\\x", "OK"}, DriveCase{"  C:", "OK"},
                                           DriveCase{"D:\\", "Error"}, DriveCase{"E:\\", "Error"},
                                           DriveCase{"C", "Error"}, DriveCase{"", "Error"},
                                           DriveCase{"/tmp", "Error"}));

TEST_F(Folders, CheckFolderNeedsAReadyDriveAndTheFolder) {
  EXPECT_EQ(folders.CheckFolder("C:\\Users"), "OK");
  EXPECT_EQ(folders.CheckFolder("C:\\none"), "Error");
  // The folder exists from here on, so the drive is what makes the next check fail.
  shell.folders.insert("D:\\data");
  EXPECT_EQ(folders.CheckFolder("D:\\data"), "Error");
  shell.folders.insert("\\\\server\\share");
  EXPECT_EQ(folders.CheckFolder("\\\\server\\share"), "OK");
}

}  // namespace
}  // namespace trel::test
