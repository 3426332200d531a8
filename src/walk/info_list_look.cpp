#include "walk/info_list_look.h"

#include "uia/polling.h"

namespace trel {

using uia::TreeScope;

bool InfoListLook::LookAgain() {
  look_.reset();
  if (!list_ || !ctx_.Automation) return false;
  auto look = ctx_.Automation->TakeSnapshot(list_, TreeScope::Subtree);
  // A list that does not answer yet, or a page rebuilding (E_FAIL), is looked at again.
  if (look.status == uia::kEFail || look.status == uia::kElementNotAvailable) return true;
  if (!look.ok() || !look.value || look.value->empty()) return false;
  look_ = look.value;
  return true;
}

bool InfoListLook::Answers(Row row) const {
  return look_ && row != kNone && look_->at(row).NameRead();
}

InfoListLook::Row InfoListLook::Find(const uia::Criteria& criteria,
                                     std::chrono::milliseconds limit) {
  Row found = kNone;
  bool look_again = !look_;
  const uia::PollEnd end = uia::PollUntil(
      ctx_.clock, limit, uia::TimeRemainsUnder, [&] { return found != kNone; },
      [&] {
        uia::PauseAndPump(ctx_);
        if (look_again && !LookAgain()) return false;
        look_again = true;
        if (!look_ || !look_->at(0).Answers()) return true;
        const Row row = look_->FindFirst(0, TreeScope::Children, criteria);
        if (Answers(row)) found = row;
        return true;
      });
  return end == uia::PollEnd::Met ? found : kNone;
}

std::optional<std::vector<InfoListLook::Row>> InfoListLook::FindEvery(
    const uia::Criteria& criteria) {
  uia::PauseAndPump(ctx_);
  if (!look_ || !look_->at(0).Answers()) return std::nullopt;
  std::vector<Row> rows = look_->FindAll(0, TreeScope::Children, criteria);
  if (!rows.empty() && !Answers(rows.front())) return std::nullopt;
  return rows;
}

InfoListLook::Row InfoListLook::FindChild(Row row, const uia::Criteria& criteria) {
  uia::PauseAndPump(ctx_);
  if (!Answers(row)) return kNone;
  const Row child = look_->FindFirst(row, TreeScope::Children, criteria);
  return Answers(child) ? child : kNone;
}

InfoListLook::Row InfoListLook::Next(Row row, int steps) {
  if (!Answers(row)) return kNone;
  uia::PauseAndPump(ctx_);
  for (int i = 0; i < steps && row != kNone; ++i) row = look_->NextInControlView(row);
  return row;
}

std::optional<std::string> InfoListLook::Name(Row row) const {
  if (!Answers(row)) return std::nullopt;
  return look_->at(row).name;
}

std::optional<int32_t> InfoListLook::Type(Row row) const {
  if (!look_ || row == kNone || !look_->at(row).Answers() || !look_->at(row).properties_read)
    return std::nullopt;
  return look_->at(row).control_type;
}

}  // namespace trel
