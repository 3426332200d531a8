#include "sim/page_record.h"

#include <algorithm>

namespace trel::sim {

std::string PageRecord::ItemOfList(int32_t runtime_id) const {
  for (const auto& [id, item] : list_items_) {
    if (id == runtime_id) return item;
  }
  return {};
}

void PageRecord::NoteList(int32_t runtime_id, std::string item) {
  list_items_.emplace_back(runtime_id, std::move(item));
}

void PageRecord::NoteTrashPress(TrashPress press) {
  trash_presses_.push_back(std::move(press));
}

void PageRecord::NoteJudging(const std::string& item, const std::string& address_item,
                             bool adjacent, bool passed_beside) {
  judgings_.push_back({item, address_item, adjacent, passed_beside});
  if (on_judging) on_judging(item);
}

bool PageRecord::UnderPassedAddress(const Judging& judging) const {
  if (judging.address_item.empty() || judging.address_item == judging.item) return false;
  return LeftBeforeAddress(judging.item) || LeftBeforeAddress(judging.address_item) ||
         (judging.adjacent && judging.passed_beside);
}

bool PageRecord::UnderPassedAddress(const std::string& item) const {
  return std::any_of(judgings_.begin(), judgings_.end(), [&](const Judging& judging) {
    return judging.item == item && UnderPassedAddress(judging);
  });
}

bool PageRecord::UnderPassedAddress(const std::string& item,
                                    const std::string& address_item) const {
  return std::any_of(judgings_.begin(), judgings_.end(), [&](const Judging& judging) {
    return judging.item == item && judging.address_item == address_item &&
           UnderPassedAddress(judging);
  });
}

void PageRecord::NoteLeftBeforeAddress(std::string item) {
  left_before_address_.push_back(std::move(item));
}

bool PageRecord::LeftBeforeAddress(const std::string& item) const {
  return std::find(left_before_address_.begin(), left_before_address_.end(), item) !=
         left_before_address_.end();
}

}  // namespace trel::sim
