// The page that the tests which load the tests' own automation server in their process are
// served: the server makes its page once, from the scenario named when its first automation
// object is made, so every such test names this one.
#pragma once

#include <windows.h>

#include <fstream>
#include <string>

#include "win32/wide_text.h"

namespace trel::test {

// Three items; the first keeps its info panel findable after the viewer has left it, its list
// failing every Name read meanwhile, and its trash button stays disabled.
inline constexpr char kServerPage[] = R"({
  "items": [
    {"id": "a", "date_row": "撮影日: 2024年5月1日 撮影時刻: 水 10:00 GMT+09:00",
     "file_name": "a.jpg", "source": ["Pixel 8からアップロード"],
     "faults": {"stays_ms": 600000, "stays_findable": true, "blink_ms": 600000,
                "trash_disabled_ms": 600000}},
    {"id": "b", "date_row": "撮影日: 2024年4月1日 撮影時刻: 月 10:00 GMT+09:00",
     "file_name": "b.jpg", "source": ["佐藤さんが共有フォトに保存しました"]},
    {"id": "c", "date_row": "撮影日: 2024年3月1日 撮影時刻: 金 10:00 GMT+09:00",
     "file_name": "c.jpg", "source": ["Pixel 8からアップロード"]}
  ]
})";

// Writes the page's scenario to the temporary folder and names it to the server.
inline void UseServerPage() {
  wchar_t dir[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, dir);
  CreateDirectoryW(dir, nullptr);  // a fresh Wine prefix may not have it yet
  const std::wstring path = std::wstring(dir) + L"trelbick-server-page.json";
  std::ofstream(win32::Utf8(path), std::ios::binary | std::ios::trunc) << kServerPage;
  SetEnvironmentVariableW(L"TRELBICK_UIA_SCENARIO", path.c_str());
}

}  // namespace trel::test
