// What is read for one item, in the order of the log's columns.
#pragma once

#include <string>

#include "common/date.h"

namespace trel {

struct ItemInfo {
  std::string Kind;
  DateTime ReadAt;
  bool ReadAtSet = false;
  std::string Timestamp;
  std::string Camera;
  std::string Aperture;
  std::string Exposure;
  std::string FocalLength;
  std::string Iso;
  std::string FileName;
  std::string Megapixels;
  std::string ImageSize;
  std::string Source;
  std::string FileSize;
  std::string Action;
  std::string ErrorText;
  std::string FreeStorage;
};

inline constexpr std::string_view kActionTest = "削除対象";
inline constexpr std::string_view kActionReal = "削除実行";
inline constexpr std::string_view kFreeStorageYes = "○";
inline constexpr std::string_view kFreeStorageNo = "―";

}  // namespace trel
