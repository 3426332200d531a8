#include "uia/element_search.h"

#include "common/text.h"
#include "uia/call_failure.h"
#include "uia/polling.h"

namespace trel::uia {
namespace {

using namespace std::chrono_literals;

bool Counts(const std::string& criterion) {
  return !Trim(criterion).empty();
}

// Whether the element answers a Name read; `status` gets what the read answered.
bool Answers(const ElementRef& element, Status& status) {
  if (!element) return false;
  status = element->CurrentName().status;
  return Succeeded(status);
}

std::string Within(std::chrono::milliseconds wait) {
  return "within " + std::to_string(wait.count()) + " ms";
}

// One more search, after the pause between looks. A search the platform failed (E_FAIL, a page
// rebuilding) leaves nothing found and is tried again; any other failure gives up.
template <class Ref, class Search>
bool SearchAgain(UiaContext& ctx, Ref& out, Status& status, Search search) {
  PauseAndPump(ctx);
  auto found = search();
  status = found.status;
  if (found.status == kEFail) {
    out.reset();
    return true;
  }
  if (!found.ok()) return false;
  out = found.value;
  return true;
}

}  // namespace

bool uiInit(UiaContext& ctx) {
  if (ctx.Initialized) return true;
  if (ctx.DefaultWait == std::chrono::seconds::zero()) ctx.DefaultWait = std::chrono::seconds(10);
  auto automation = ctx.factory.Create();
  if (!automation.ok() || !automation.value) return false;
  auto desktop = automation.value->ElementFromDesktopHandle();
  if (!desktop.ok() || !desktop.value) return false;
  auto walker = automation.value->ControlViewWalker();
  if (!walker.ok() || !walker.value) return false;
  ctx.Automation = automation.value;
  ctx.Conditions.clear();
  ctx.Looks.Clear();
  ctx.elmDesktop = desktop.value;
  ctx.ControlWalker = walker.value;
  ctx.Initialized = true;
  return true;
}

ConditionRef uiBuildCondition(UiaContext& ctx, const Criteria& criteria) {
  if (!ctx.Automation) return nullptr;
  const auto key = std::make_tuple(criteria.name, criteria.control_type, criteria.automation_id,
                                   criteria.class_name);
  if (auto made = ctx.Conditions.find(key); made != ctx.Conditions.end()) return made->second;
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
  if (result) ctx.Conditions.emplace(key, result);
  return result;
}

bool uiWaitAlive(UiaContext& ctx, const ElementRef& target, std::chrono::milliseconds wait,
                 const uia::CallSite& where) {
  if (!target) {
    NoteFailure(ctx, "", kOk, "no element to ask", where);
    return false;
  }
  Status status = kOk;
  bool alive = Answers(target, status);
  if (alive) return true;
  if (PollUntil(
          ctx.clock, wait, TimeRemainsUnder, [&] { return alive; },
          [&] {
            PauseAndPump(ctx);
            alive = Answers(target, status);
            return true;
          }) == PollEnd::Met)
    return true;
  NoteFailure(ctx, "CurrentName", status, "the element did not answer " + Within(wait), where);
  return false;
}

bool uiWaitAlive(UiaContext& ctx, const ElementListRef& target, std::chrono::milliseconds wait,
                 const uia::CallSite& where) {
  if (!target) {
    NoteFailure(ctx, "", kOk, "no list to ask", where);
    return false;
  }
  auto length = target->Length();
  if (!length.ok()) {
    NoteFailure(ctx, "Length", length.status, "the list's length could not be read", where);
    return false;
  }
  if (length.value == 0) return true;
  auto first = target->GetElement(0);
  if (!first.ok() || !first.value) {
    NoteFailure(ctx, "GetElement", first.status, "the list's first element could not be had",
                where);
    return false;
  }
  return uiWaitAlive(ctx, first.value, wait, where);
}

bool uiFindElement(UiaContext& ctx, ElementRef& out, const Criteria& criteria, TreeScope scope,
                   const ElementRef& parent, std::chrono::milliseconds limit,
                   const uia::CallSite& where) {
  out.reset();
  if (!uiWaitAlive(ctx, parent, 1s, where)) return false;
  ConditionRef condition = uiBuildCondition(ctx, criteria);
  if (!condition) {
    NoteFailure(ctx, "CreatePropertyCondition", kEFail, "no search condition could be made", where);
    return false;
  }
  Status status = kOk;
  const PollEnd found = PollUntil(
      ctx.clock, limit, TimeRemainsUnder, [&] { return out != nullptr; },
      [&] {
        return SearchAgain(ctx, out, status, [&] { return parent->FindFirst(scope, condition); });
      });
  if (found == PollEnd::GaveUp) {
    NoteFailure(ctx, "FindFirst", status, "the search failed", where);
    return false;
  }
  if (found != PollEnd::Met) {
    NoteFailure(ctx, "FindFirst", status, "no element met the criteria " + Within(limit), where);
    return false;
  }
  return uiWaitAlive(ctx, out, 1s, where);
}

bool uiFindElements(UiaContext& ctx, ElementListRef& out, const Criteria& criteria, TreeScope scope,
                    const ElementRef& parent, std::chrono::milliseconds limit,
                    const uia::CallSite& where) {
  out.reset();
  if (!uiWaitAlive(ctx, parent, 1s, where)) return false;
  ConditionRef condition = uiBuildCondition(ctx, criteria);
  if (!condition) {
    NoteFailure(ctx, "CreatePropertyCondition", kEFail, "no search condition could be made", where);
    return false;
  }
  auto not_empty = [&] {
    if (!out) return false;
    auto length = out->Length();
    return length.ok() && length.value > 0;
  };
  Status status = kOk;
  const PollEnd found = PollUntil(ctx.clock, limit, TimeRemainsNotOver, not_empty, [&] {
    return SearchAgain(ctx, out, status, [&] { return parent->FindAll(scope, condition); });
  });
  // A list that stays empty is an answer too: the caller counts it.
  if (found == PollEnd::GaveUp) {
    NoteFailure(ctx, "FindAll", status, "the search failed", where);
    return false;
  }
  return uiWaitAlive(ctx, out, 1s, where);
}

}  // namespace trel::uia
