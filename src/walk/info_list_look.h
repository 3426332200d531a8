// The info list as the judging reads it: one look at the list's whole subtree, in which its rows
// are found and stepped through, each find and step after the pause the walk makes before it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "uia/criteria.h"
#include "uia/snapshot.h"
#include "uia/uia_context.h"

namespace trel {

class InfoListLook {
 public:
  // A row of the look, by its position; kNone is none.
  using Row = int32_t;
  static constexpr Row kNone = uia::Snapshot::kNone;

  InfoListLook(uia::UiaContext& ctx, uia::ElementRef list) : ctx_(ctx), list_(std::move(list)) {}

  // The first row of the list that meets the criteria and answers, looked for until `limit` has
  // passed. The list is looked at the first time, and again while a look does not show such a
  // row (the list did not answer, the platform failed the look with E_FAIL, the row was missing
  // or did not answer); any other failure gives up. kNone when none was found.
  Row Find(const uia::Criteria& criteria, std::chrono::milliseconds limit);
  // Every row of the list that meets the criteria, in one search of the current look, after the
  // pause; none when the list has not been looked at, or the first row found does not answer.
  std::optional<std::vector<Row>> FindEvery(const uia::Criteria& criteria);
  // The first child of `row` that meets the criteria and answers, after the pause; kNone.
  Row FindChild(Row row, const uia::Criteria& criteria);
  // The row `steps` places after `row` in the control view, after the pause; kNone when `row`
  // does not answer or there is no such row.
  Row Next(Row row, int steps);

  // What reads of the row gave in the look: its name, its control type; none when it gave none.
  std::optional<std::string> Name(Row row) const;
  std::optional<int32_t> Type(Row row) const;
  // The row as the look holds it (its element, its runtime id).
  const uia::SnapshotNode& at(Row row) const { return look_->at(row); }

 private:
  bool Answers(Row row) const;

  uia::UiaContext& ctx_;
  uia::ElementRef list_;
  uia::SnapshotRef look_;
};

}  // namespace trel
