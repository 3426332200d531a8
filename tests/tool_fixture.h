// The whole tool on simulated backends, with a Documents folder of its own and helpers to build
// libraries and read what the run showed and wrote.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "sim/sim_text.h"
#include "sim/sim_world.h"
#include "sim_command/simulated_tool.h"

namespace trel::test {

inline std::string MakeTempDir() {
  static int counter = 0;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info ? info->name() : "t") + "_" + std::to_string(++counter);
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  auto dir = std::filesystem::path(::testing::TempDir()) / "trelbick" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

// Text in which each "&#x" + hexadecimal digits + ";" stands for the character of that number, read
// once from left to right (what a reference writes is never read again).
inline std::string WithoutCharacterReferences(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t at = text.find("&#x", pos);
    const std::size_t end = at == std::string_view::npos ? at : text.find(';', at);
    const std::size_t digits = end == std::string_view::npos ? 0 : end - at - 3;
    if (digits < 4 || digits > 6 ||
        text.substr(at + 3, digits).find_first_not_of("0123456789ABCDEF") !=
            std::string_view::npos) {
      const std::size_t next = at == std::string_view::npos ? text.size() : at + 1;
      out += text.substr(pos, next - pos);
      pos = next;
      continue;
    }
    out += text.substr(pos, at - pos);
    AppendUtf8(out, static_cast<char32_t>(
                        std::stoul(std::string(text.substr(at + 3, digits)), nullptr, 16)));
    pos = end + 1;
  }
  return out;
}

// A log's bytes as the characters they stand for.
inline std::string FromCp932(const std::string& bytes) {
  return WithoutCharacterReferences(sim::Cp932Encoding().FromAnsi(bytes));
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The lines of the log file at `path`, decoded, without their CR LF.
inline std::vector<std::string> LogFileLines(const std::string& path) {
  const std::string text = FromCp932(ReadBytes(path));
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// The same lines without the column of the time each row was read (the third), which differs
// between two runs of the same library.
inline std::vector<std::string> LogLinesWithoutReadAt(const std::string& path) {
  std::vector<std::string> lines = LogFileLines(path);
  for (std::string& row : lines) {
    const std::size_t second = row.find(',', row.find(',') + 1);
    const std::size_t third = second == std::string::npos ? second : row.find(',', second + 1);
    if (third != std::string::npos) row.erase(second + 1, third - second - 1);
  }
  return lines;
}

// A photo with a camera, exposure rows, size rows, an own-upload source and a file size.
inline sim::SimItem Photo(const std::string& id, const std::string& date) {
  sim::SimItem item;
  item.id = id;
  item.date_row = "撮影日: " + date + " 撮影時刻: 水 10:00 GMT+09:00";
  item.camera = "Canon EOS R5";
  item.exif = {"絞り値: ƒ/1.8", "露出時間: 1/120", "レンズ焦点距離: 4.2 mm", "ISO 100"};
  item.file_name = id + ".jpg";
  item.megapixels = "12";
  item.image_size = "4000 × 3000";
  item.source = {"Pixel 7からアップロード"};
  item.file_size = "2.1 MB";
  return item;
}

inline sim::SimItem Shared(const std::string& id, const std::string& date,
                           const std::string& sharer) {
  sim::SimItem item = Photo(id, date);
  item.source = {sharer + "さんが共有フォトに保存しました"};
  return item;
}

class ToolFixture : public ::testing::Test {
 protected:
  ToolFixture()
      : docs(MakeTempDir()),
        world(DateTime{*DateFromYmd(2025, 3, 1), 9 * 3600 + 5 * 60 + 3}, docs) {}

  void Start() {
    tool = sim::AssembleTool(world);
    ASSERT_TRUE(tool->form.Form_Load());
  }
  Form1& form() { return tool->form; }
  RunState& run() { return tool->run; }
  sim::SimWindow& win() { return world.window; }

  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const auto& box : world.window.boxes) titles.push_back(box.title);
    return titles;
  }
  bool Shown(const std::string& title) const {
    for (const auto& box : world.window.boxes) {
      if (box.title == title) return true;
    }
    return false;
  }
  const sim::ShownBox* Box(const std::string& title) const {
    for (const auto& box : world.window.boxes) {
      if (box.title == title) return &box;
    }
    return nullptr;
  }

  // The log files in the Documents folder (or the files of another kind there), by name.
  std::vector<std::string> LogFiles(const std::string& extension = ".csv") const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(docs)) {
      if (entry.path().extension() == extension) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // The lines of a log file, decoded, without their CR LF.
  std::vector<std::string> LogLines(const std::string& name) const {
    return LogFileLines(docs + "/" + name);
  }

  std::string docs;
  sim::SimWorld world;
  std::unique_ptr<Tool> tool;  // the tool on the world, once started
};

}  // namespace trel::test
