/*
 * Serves the judging's reads from one snapshot of the list's subtree, held in look_. Find may
 * replace that snapshot, while the other methods search, step and read in the one it left. A Row
 * is a position in that snapshot, so one kept from before a later Find may no longer fit.
 */
#include "walk/info_list_look.h"

#include "uia/look_until.h"
#include "uia/polling.h"

namespace trel {

using uia::TreeScope;

bool InfoListLook::Answers(Row row) const {
  return look_ && row != kNone && look_->at(row).NameRead();
}

InfoListLook::Row InfoListLook::Find(const uia::Criteria& criteria,
                                     std::chrono::milliseconds limit) {
  const uia::LookUntilEnd looked = uia::uiLookUntil(
      ctx_, list_, TreeScope::Subtree, limit,
      [&criteria](const uia::Snapshot& look) {
        const Row row = look.FindFirst(0, TreeScope::Children, criteria);
        return row != kNone && look.at(row).NameRead() ? row : kNone;
      },
      look_);
  look_ = looked.look;
  return looked.end == uia::PollEnd::Met ? looked.at : kNone;
}

std::optional<std::vector<InfoListLook::Row>> InfoListLook::FindEvery(
    const uia::Criteria& criteria) {
  uia::PauseAndPump(ctx_);
  // Position 0 is the list itself. Returning nullopt keeps an unanswered look apart from an empty
  // result, which the storage note check takes as proof of absence.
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
  // Rows passed over are not tested for an answer; with steps 2, only running out of rows ends the
  // stepping early.
  for (int i = 0; i < steps && row != kNone; ++i) row = look_->NextInControlView(row);
  return row;
}

std::optional<std::string> InfoListLook::Name(Row row) const {
  if (!Answers(row)) return std::nullopt;
  return look_->at(row).name;
}

// Does not go through Answers, so a row whose name was not read can still give its type.
std::optional<int32_t> InfoListLook::Type(Row row) const {
  if (!look_ || row == kNone || !look_->at(row).Answers() || !look_->at(row).properties_read)
    return std::nullopt;
  return look_->at(row).control_type;
}

}  // namespace trel
