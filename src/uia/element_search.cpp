#include "uia/element_search.h"

#include "common/text.h"

namespace trel::uia {
namespace {

bool Counts(const std::string& criterion) {
  return !Trim(criterion).empty();
}

void SleepAndPump(UiaContext& ctx) {
  ctx.clock.Sleep(10);
  ctx.pump.DoEvents();
}

bool Answers(const ElementRef& element) {
  return element && element->CurrentName().ok();
}

}  // namespace

bool uiInit(UiaContext& ctx) {
  if (ctx.Initialized) return true;
  if (ctx.DefaultWaitSec == 0) ctx.DefaultWaitSec = 10;
  auto automation = ctx.factory.Create();
  if (!automation.ok() || !automation.value) return false;
  auto desktop = automation.value->ElementFromDesktopHandle();
  if (!desktop.ok() || !desktop.value) return false;
  auto walker = automation.value->ControlViewWalker();
  if (!walker.ok() || !walker.value) return false;
  ctx.Automation = automation.value;
  ctx.elmDesktop = desktop.value;
  ctx.ControlWalker = walker.value;
  ctx.Initialized = true;
  return true;
}

ConditionRef uiBuildCondition(UiaContext& ctx, const Criteria& criteria) {
  if (!ctx.Automation) return nullptr;
  ConditionRef result;
  auto join = [&](Result<ConditionRef> made) {
    if (!made.ok() || !made.value) return false;
    if (!result) {
      result = made.value;
      return true;
    }
    auto joined = ctx.Automation->CreateAndCondition(result, made.value);
    if (!joined.ok() || !joined.value) return false;
    result = joined.value;
    return true;
  };
  if (Counts(criteria.name) && !join(ctx.Automation->CreatePropertyConditionEx(
                                   kNamePropertyId, criteria.name, kPropertyConditionFlagsNone)))
    return nullptr;
  if (criteria.control_type != 0 &&
      !join(ctx.Automation->CreatePropertyCondition(kControlTypePropertyId, criteria.control_type)))
    return nullptr;
  if (Counts(criteria.automation_id) && !join(ctx.Automation->CreatePropertyCondition(
                                            kAutomationIdPropertyId, criteria.automation_id)))
    return nullptr;
  if (Counts(criteria.class_name) &&
      !join(ctx.Automation->CreatePropertyCondition(kClassNamePropertyId, criteria.class_name)))
    return nullptr;
  return result;
}

bool uiWaitAlive(UiaContext& ctx, const ElementRef& target, int32_t wait_ms) {
  if (!target) return false;
  bool alive = Answers(target);
  if (alive) return true;
  const int64_t start = ctx.clock.WaitClock();
  while (!alive && ElapsedMs(ctx.clock, start) < wait_ms) {
    SleepAndPump(ctx);
    alive = Answers(target);
  }
  return alive;
}

bool uiWaitAlive(UiaContext& ctx, const ElementListRef& target, int32_t wait_ms) {
  if (!target) return false;
  auto length = target->Length();
  if (!length.ok()) return false;
  if (length.value == 0) return true;
  auto first = target->GetElement(0);
  if (!first.ok() || !first.value) return false;
  return uiWaitAlive(ctx, first.value, wait_ms);
}

bool uiFindElement(UiaContext& ctx, ElementRef& out, const Criteria& criteria, TreeScope scope,
                   const ElementRef& parent, int32_t limit_ms) {
  out.reset();
  if (!uiWaitAlive(ctx, parent, 1000)) return false;
  ConditionRef condition = uiBuildCondition(ctx, criteria);
  if (!condition) return false;
  const int64_t start = ctx.clock.WaitClock();
  while (ElapsedMs(ctx.clock, start) < limit_ms && !out) {
    SleepAndPump(ctx);
    auto found = parent->FindFirst(scope, condition);
    if (found.status == kEFail) {
      out.reset();
      continue;
    }
    if (!found.ok()) return false;
    out = found.value;
  }
  return uiWaitAlive(ctx, out, 1000);
}

bool uiFindElements(UiaContext& ctx, ElementListRef& out, const Criteria& criteria, TreeScope scope,
                    const ElementRef& parent, int32_t limit_ms) {
  out.reset();
  if (!uiWaitAlive(ctx, parent, 1000)) return false;
  ConditionRef condition = uiBuildCondition(ctx, criteria);
  if (!condition) return false;
  const int64_t start = ctx.clock.WaitClock();
  while (true) {
    if (ElapsedMs(ctx.clock, start) > limit_ms) break;
    if (out) {
      auto length = out->Length();
      if (length.ok() && length.value > 0) break;
    }
    SleepAndPump(ctx);
    auto found = parent->FindAll(scope, condition);
    if (found.status == kEFail) {
      out.reset();
      continue;
    }
    if (!found.ok()) return false;
    out = found.value;
  }
  return uiWaitAlive(ctx, out, 1000);
}

}  // namespace trel::uia
