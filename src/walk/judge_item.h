// Reads the info panel of the item shown and judges it against the run's settings.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "walk/failure.h"
#include "walk/verdict.h"
#include "walk/walk_context.h"

namespace trel {

// What judging the item shown gave.
struct Judgement {
  Verdict verdict;
  // The item's log row, without the number in front.
  std::string row;
  // The item's record in RunItems.
  std::size_t position = 0;

  bool target() const { return verdict.kind == Verdict::Kind::Target; }
  // The item is older than the range's oldest date: the walk is over.
  bool past_end() const { return verdict.kind == Verdict::Kind::PastEnd; }
  // False when the panel could not be read; `failure` says so.
  bool read() const { return verdict.kind != Verdict::Kind::Unreadable; }
  // What the person is to be told before the item's row is written, when anything.
  std::optional<Failure> failure;
};

// Reads the rows under elmInfoList into a new record of RunItems and judges the item.
Judgement JudgeItem(WalkContext& w);

}  // namespace trel
