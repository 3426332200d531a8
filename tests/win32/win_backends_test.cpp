// The Windows backends, run under Wine: shell folders, drives, the ANSI code page, log files,
// the single-instance check, sleeps, and the COM backend's mapping of platform results.
#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
#include <unknwn.h>
// clang-format on

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/text.h"
#include "cp932_cases.h"
#include "fake_uia.h"
#include "sim/sim_clock.h"
#include "sim/sim_window.h"
#include "uia/element_search.h"
#include "walk/special_folder.h"
#include "win32/com_automation.h"
#include "win32/owned_handle.h"
#include "win32/single_instance.h"
#include "win32/wide_text.h"
#include "win32/win_clock.h"
#include "win32/win_shell.h"
#include "win32/win_text.h"

namespace trel::test {
namespace {

const wchar_t* kTestMutex = L"Local\\Trelbick.Test.SingleInstance";
// Set by the second process once it holds the file.
const wchar_t* kHeldEvent = L"Local\\Trelbick.Test.FileHeld";

std::string WindowsDirectory() {
  wchar_t buffer[MAX_PATH] = {};
  GetWindowsDirectoryW(buffer, MAX_PATH);
  return win32::Utf8(buffer);
}

TEST(WinShell, ResolvesTheUsersAndTheSystemsFolders) {
  win32::WinShell shell;
  auto documents = shell.ScriptHostFolder("mydocuments");
  ASSERT_TRUE(documents);
  EXPECT_TRUE(shell.FolderExists(*documents)) << *documents;
  EXPECT_EQ(shell.NamespaceFolder(5), documents);
  EXPECT_EQ(shell.ScriptHostFolder("MyDocuments"), documents);
  EXPECT_TRUE(EqualsNoCase(shell.NamespaceFolder(36).value_or(""), WindowsDirectory()));
  auto system = shell.NamespaceFolder(37);
  ASSERT_TRUE(system);
  EXPECT_TRUE(shell.FolderExists(*system));
  auto profile = shell.NamespaceFolder(40);
  ASSERT_TRUE(profile);
  EXPECT_TRUE(shell.FolderExists(*profile));
  EXPECT_FALSE(shell.ScriptHostFolder("nosuchfolder"));
  EXPECT_FALSE(shell.NamespaceFolder(12345));
  auto downloads = shell.NamespaceFolder(std::string("shell:Downloads"));
  ASSERT_TRUE(downloads);
  EXPECT_TRUE(shell.FolderExists(*downloads)) << *downloads;
  EXPECT_NE(documents->back(), '\\');
  std::printf("mydocuments: %s\nprofile: %s\nshell:Downloads: %s\n", documents->c_str(),
              profile->c_str(), downloads.value_or("(none)").c_str());
  EXPECT_FALSE(shell.UserName().empty());
}

TEST(WinShell, SpecialFolderKeysOnTheRealShell) {
  win32::WinShell shell;
  sim::SimWindow window;
  sim::SimClock pump;
  SpecialFolders folders(shell, window, pump);
  EXPECT_EQ(folders.GetSpecialFolder(std::string(" mydocuments ")),
            shell.ScriptHostFolder("mydocuments").value_or("?"));
  const std::string windows = WindowsDirectory();
  EXPECT_EQ(folders.GetSpecialFolder(std::string("アドレス: ") + windows), windows);
  EXPECT_EQ(folders.CheckDrive("C:\\"), "OK");
  EXPECT_EQ(folders.CheckDrive("\\\\server\\share"), "OK");
  EXPECT_EQ(folders.CheckFolder(windows), "OK");
  EXPECT_EQ(folders.CheckFolder("C:\\no\\such\\folder"), "Error");
  EXPECT_EQ(folders.GetSpecialFolder(int16_t{12}), "Error");
  ASSERT_EQ(window.boxes.size(), 1u);
  EXPECT_EQ(window.boxes[0].text, "特殊フォルダの取得できませんでした。  FolderKey: 12");
  // A drive letter that no drive has.
  std::string unused;
  const DWORD mask = GetLogicalDrives();
  for (int i = 25; i >= 0 && unused.empty(); --i) {
    if (!(mask & (1u << i))) unused = std::string(1, static_cast<char>('A' + i)) + ":\\";
  }
  if (!unused.empty()) {
    EXPECT_EQ(folders.CheckDrive(unused), "Error") << unused;
  }
}

// The same bytes as the simulated encoder's, on Windows' own table for code page 932.
TEST(WinText, JapaneseTextInCodePage932) {
  win32::AnsiEncoding cp932(932);
  EXPECT_EQ(cp932.ToAnsi("写真,○―"), "\x8E\xCA\x90^,\x81\x9B\x81\x5C");
  for (const Cp932Case& c : kCp932Cases) {
    EXPECT_EQ(cp932.ToAnsi(c.text), c.bytes) << c.what;
  }
  win32::AnsiEncoding ansi;
  std::printf("ANSI code page: %u\n", GetACP());
  if (const char* expected = std::getenv("TRELBICK_EXPECT_ACP")) {
    EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
  }
  if (GetACP() == 932) {
    EXPECT_EQ(ansi.ToAnsi("タイプ"),
              "\x83^\x83"
              "C\x83v");
    for (const Cp932Case& c : kCp932Cases) {
      EXPECT_EQ(ansi.ToAnsi(c.text), c.bytes) << c.what;
    }
  }
}

// A name read from the page as UTF-16 reaches the log with every code point it had, a lone
// surrogate half too; UTF-8 takes it back to the same UTF-16.
TEST(WinText, LoneSurrogateHalvesKeepTheirNumbers) {
  const std::wstring page =
      L"a\xD800"
      L"b\xDFFF\xD842\xDFB7\xDBFF";
  const std::string utf8 = win32::Utf8(page);
  EXPECT_EQ(utf8,
            "a\xED\xA0\x80"
            "b\xED\xBF\xBF\xF0\xA0\xAE\xB7\xED\xAF\xBF");
  EXPECT_EQ(win32::Wide(utf8), page);
  win32::AnsiEncoding cp932(932);
  EXPECT_EQ(cp932.ToAnsi(utf8), "a&#xD800;b&#xDFFF;&#x20BB7;&#xDBFF;");
  EXPECT_EQ(win32::Wide("\xF4\x90\x80\x80"), L"\xFFFD");  // past U+10FFFF
  // A system whose ANSI code page is UTF-8 holds all but the halves.
  win32::AnsiEncoding utf8_page(CP_UTF8);
  EXPECT_EQ(utf8_page.ToAnsi(utf8), "a&#xD800;b&#xDFFF;\xF0\xA0\xAE\xB7&#xDBFF;");
}

TEST(WinText, LogLinesAreAppended) {
  wchar_t dir[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, dir);
  CreateDirectoryW(dir, nullptr);  // a fresh Wine prefix may not have it yet
  const std::string path = win32::Utf8(dir) + "Googleフォト処理ログ_test.csv";
  DeleteFileW(win32::Wide(path).c_str());
  win32::WinFiles files;
  ASSERT_TRUE(files.Append(path, "a\r\n")) << path << " " << GetLastError();
  ASSERT_TRUE(files.Append(path, "b\r\n"));
  HANDLE f =
      CreateFileW(win32::Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  char buffer[16] = {};
  DWORD read = 0;
  ReadFile(f, buffer, sizeof buffer, &read, nullptr);
  CloseHandle(f);
  EXPECT_EQ(std::string(buffer, read), "a\r\nb\r\n");
  DeleteFileW(win32::Wide(path).c_str());
  EXPECT_FALSE(files.Append("Z:\\no\\such\\folder\\x.csv", "x"));
}

// A log that a spreadsheet holds open (reading, sharing only reading) refuses appends for as long
// as the other process holds it; then they go through again.
TEST(WinFilesAppend, RefusedWhileAnotherProcessHoldsTheFile) {
  const std::string path = ::testing::TempDir() + "held-log.csv";
  DeleteFileW(win32::Wide(path).c_str());
  win32::WinFiles files;
  ASSERT_TRUE(files.Append(path, "header\r\n"));
  const win32::KernelHandle held(CreateEventW(nullptr, TRUE, FALSE, kHeldEvent));
  ASSERT_TRUE(held.get());
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring command =
      L"\"" + std::wstring(exe) + L"\" --hold-file \"" + win32::Wide(path) + L"\" 1500";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &si, &pi));
  CloseHandle(pi.hThread);
  const win32::KernelHandle holder(pi.hProcess);
  ASSERT_EQ(WaitForSingleObject(held.get(), 30000), WAIT_OBJECT_0);
  EXPECT_FALSE(files.Append(path, "row 1\r\n"));
  WaitForSingleObject(holder.get(), 30000);
  EXPECT_TRUE(files.Append(path, "row 1\r\n"));
  {
    const win32::KernelHandle f(CreateFileW(win32::Wide(path).c_str(), GENERIC_READ,
                                            FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(f.get(), INVALID_HANDLE_VALUE);
    char buffer[64] = {};
    DWORD read = 0;
    ReadFile(f.get(), buffer, sizeof buffer, &read, nullptr);
    EXPECT_EQ(std::string(buffer, read), "header\r\nrow 1\r\n");
  }
  DeleteFileW(win32::Wide(path).c_str());
}

TEST(SingleInstance, SecondProcessSeesTheFirst) {
  win32::SingleInstance first(kTestMutex);
  ASSERT_FALSE(first.another_running());
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(exe) + L"\" --single-instance-probe";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &si, &pi));
  WaitForSingleObject(pi.hProcess, 30000);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(code, 7u) << "the second process did not see the first";
}

// Many short pauses add up to the time they ask for: a sleep that lasted longer than asked
// shortens the next one (by at most 2 ms), so no single pause is much shorter than asked.
TEST(WinClock, TenMillisecondSleepsAddUpToWhatTheyAsk) {
  for (const bool high_resolution : {true, false}) {
    win32::WinClock clock(high_resolution);
    std::vector<double> ms;
    using Ms = std::chrono::duration<double, std::milli>;
    const WaitTime first = clock.WaitClock();
    for (int i = 0; i < 100; ++i) {
      const WaitTime start = clock.WaitClock();
      clock.Sleep(std::chrono::milliseconds(10));
      ms.push_back(Ms(Elapsed(clock, start)).count());
    }
    const double total = Ms(Elapsed(clock, first)).count();
    std::sort(ms.begin(), ms.end());
    std::printf(
        "100 sleeps of 10 ms (%s): total %.1f ms, median %.2f ms, worst %.2f ms, "
        "best %.2f ms\n",
        clock.high_resolution() ? "high-resolution timer" : "1 ms timer period", total, ms[50],
        ms.back(), ms.front());
    EXPECT_GE(ms.front(), 7.9);
    EXPECT_LT(ms[50], 16.0);
    EXPECT_GE(total, 999.0);
    EXPECT_LT(total, 1010.0);  // 100 separate sleeps of 10 ms took 1,025 ms under Wine
    const DateTime now = clock.LocalNow();
    EXPECT_GT(now.date.days, 45000);
  }
}

class ComBackend : public ::testing::Test {
 protected:
  ComBackend() { config.name = L"ゴミ箱に移動"; }
  ~ComBackend() override {
    condition.reset();
    EXPECT_EQ(config.live_objects, 0) << "a platform object was not released";
  }

  uia::ElementRef Element() {
    IUIAutomationElement* raw = FakeElementNew(&config);
    uia::ElementRef element = win32::WrapElement(raw);
    reinterpret_cast<IUnknown*>(raw)->Release();
    return element;
  }
  void MakeCondition() {
    IUIAutomationCondition* raw = FakeConditionNew(&config);
    condition = win32::WrapCondition(raw);
    reinterpret_cast<IUnknown*>(raw)->Release();
  }

  FakeConfig config{};
  uia::ConditionRef condition;
};

TEST_F(ComBackend, NameReadsAndTheirFailure) {
  auto element = Element();
  auto name = element->CurrentName();
  ASSERT_TRUE(name.ok());
  EXPECT_EQ(name.value, "ゴミ箱に移動");
  config.name_status = static_cast<HRESULT>(0x80040201);  // the element is gone
  EXPECT_EQ(element->CurrentName().status, static_cast<int32_t>(0x80040201));
  EXPECT_EQ(config.name_calls, 2);
  EXPECT_EQ(element->CurrentControlType().value, 50000);
  EXPECT_TRUE(element->CurrentIsEnabled().value);
  auto available = element->GetCurrentPropertyValue(30031);
  ASSERT_TRUE(available.ok());
  EXPECT_EQ(std::get<bool>(available.value), true);
  EXPECT_EQ(std::get<std::string>(element->GetCurrentPropertyValue(30005).value), "名前");
  auto pattern = element->GetCurrentPattern(10000);
  EXPECT_TRUE(pattern.ok());
  EXPECT_FALSE(pattern.value);
}

TEST_F(ComBackend, FindResultsKeepTheirStatus) {
  auto parent = Element();
  MakeCondition();
  config.find_status = E_FAIL;
  EXPECT_EQ(parent->FindFirst(uia::TreeScope::Children, condition).status, uia::kEFail);
  EXPECT_EQ(parent->FindAll(uia::TreeScope::Children, condition).status, uia::kEFail);
  config.find_status = static_cast<HRESULT>(0x80040201);
  EXPECT_EQ(parent->FindFirst(uia::TreeScope::Subtree, condition).status,
            static_cast<int32_t>(0x80040201));
  config.find_status = S_OK;
  auto none = parent->FindFirst(uia::TreeScope::Children, condition);
  EXPECT_TRUE(none.ok());
  EXPECT_FALSE(none.value);
  config.find_gives_element = 1;
  auto found = parent->FindFirst(uia::TreeScope::Children, condition);
  ASSERT_TRUE(found.ok() && found.value);
  EXPECT_EQ(found.value->CurrentName().value, "ゴミ箱に移動");
  EXPECT_EQ(config.find_calls, 5);
  // A condition that is not the platform's is refused without a call.
  EXPECT_EQ(parent->FindFirst(uia::TreeScope::Children, nullptr).status, E_INVALIDARG);
  EXPECT_EQ(config.find_calls, 5);
}

TEST_F(ComBackend, ArraysAndTheirElements) {
  auto parent = Element();
  MakeCondition();
  config.find_all_count = 0;
  // Nothing found: an empty array, or S_OK with no array at all (older platforms, Wine).
  for (int null_when_empty : {0, 1}) {
    config.find_all_null = null_when_empty;
    auto empty = parent->FindAll(uia::TreeScope::Children, condition);
    ASSERT_TRUE(empty.ok() && empty.value) << "no array: " << null_when_empty;
    EXPECT_EQ(empty.value->Length().value, 0);
    EXPECT_FALSE(empty.value->GetElement(0).ok());
  }
  config.find_all_count = 2;
  auto list = parent->FindAll(uia::TreeScope::Children, condition);
  ASSERT_TRUE(list.ok() && list.value);
  EXPECT_EQ(list.value->Length().value, 2);
  auto first = list.value->GetElement(0);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.value->CurrentName().value, "ゴミ箱に移動");
  EXPECT_FALSE(list.value->GetElement(5).ok());
}

TEST_F(ComBackend, RuntimeIdsAreReadFromTheirArray) {
  auto element = Element();
  config.runtime_id_length = 3;
  config.runtime_id[0] = 42;
  config.runtime_id[1] = 7;
  config.runtime_id[2] = -3;
  auto id = element->GetRuntimeId();
  ASSERT_TRUE(id.ok());
  EXPECT_EQ(id.value, (uia::RuntimeId{42, 7, -3}));
  config.runtime_id_status = static_cast<HRESULT>(0x80040201);  // the element is gone
  id = element->GetRuntimeId();
  EXPECT_EQ(id.status, static_cast<int32_t>(0x80040201));
  EXPECT_TRUE(id.value.empty());
}

TEST(ComAutomation, MissingUiAutomationIsReported) {
  win32::ComAutomationFactory factory;
  auto automation = factory.Create();
  std::printf("UI Automation client: %s (0x%08x)\n",
              automation.value ? "available" : "not available",
              static_cast<unsigned>(automation.status));
  EXPECT_EQ(automation.ok(), automation.value != nullptr);
}

}  // namespace
}  // namespace trel::test

int main(int argc, char** argv) {
  if (argc > 3 && std::strcmp(argv[1], "--hold-file") == 0) {
    // As a spreadsheet holds a file it shows: reading, sharing it for reading only.
    const trel::win32::KernelHandle f(
        CreateFileA(argv[2], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (f.get() == INVALID_HANDLE_VALUE) return 3;
    const trel::win32::KernelHandle held(
        OpenEventW(EVENT_MODIFY_STATE, FALSE, trel::test::kHeldEvent));
    if (held) SetEvent(held.get());
    Sleep(static_cast<DWORD>(std::atoi(argv[3])));
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--single-instance-probe") == 0) {
    trel::win32::SingleInstance second(trel::test::kTestMutex);
    return second.another_running() ? 7 : 3;
  }
  trel::win32::ComApartment com;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
