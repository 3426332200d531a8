#include "uia/element_actions.h"

#include "uia/call_failure.h"
#include "uia/element_search.h"
#include "uia/polling.h"

namespace trel::uia {
namespace {

using namespace std::chrono_literals;

// Whether the element is enabled; `status` gets what the read answered.
bool IsEnabled(const ElementRef& element, Status& status) {
  auto enabled = element->CurrentIsEnabled();
  status = enabled.status;
  return enabled.ok() && enabled.value;
}

InvokePatternRef AskPattern(const ElementRef& element, int32_t pattern_id, Status& status) {
  auto pattern = element->GetCurrentPattern(pattern_id);
  status = pattern.status;
  if (!pattern.ok() || !pattern.value) return nullptr;
  return pattern.value->AsInvokePattern();
}

// Calls Invoke; a failure it reports is noted. The look kept before the press is not handed out
// after it.
PressOutcome CallInvoke(UiaContext& ctx, const InvokePatternRef& pattern,
                        const uia::CallSite& where) {
  ctx.Looks.Forget();
  const Status status = pattern->Invoke();
  if (Succeeded(status)) return PressOutcome::Pressed;
  NoteFailure(ctx, "Invoke", status, "the press reported a failure", where);
  return PressOutcome::InvokeFailed;
}

// The pattern of an element known to answer, once the element is enabled (within 1 s). A
// disabled element may offer no pattern until it is enabled (a browser's disabled button has no
// action to invoke): whether the pattern is there is read once it is enabled.
bool WaitPatternOfLive(UiaContext& ctx, const ElementRef& element, int32_t availability_property_id,
                       int32_t pattern_id, InvokePatternRef& out, const uia::CallSite& where) {
  Status status = kOk;
  bool enabled = IsEnabled(element, status);
  const PollEnd enabling = PollUntil(
      ctx.clock, 1s, TimeRemainsUnder, [&] { return enabled; },
      [&] {
        PauseAndPump(ctx);
        enabled = IsEnabled(element, status);
        return true;
      });
  if (enabling != PollEnd::Met) {
    NoteFailure(ctx, "CurrentIsEnabled", status, "the element was not enabled within 1000 ms",
                where);
    return false;
  }
  auto available = element->GetCurrentPropertyValue(availability_property_id);
  const bool* flag = available.ok() ? std::get_if<bool>(&available.value) : nullptr;
  if (flag == nullptr || !*flag) {
    NoteFailure(ctx, "GetCurrentPropertyValue", available.status,
                "the element offers no pattern to press", where);
    return false;
  }
  out = AskPattern(element, pattern_id, status);
  if (PollUntil(
          ctx.clock, 1s, TimeRemainsUnder, [&] { return out != nullptr; },
          [&] {
            PauseAndPump(ctx);
            out = AskPattern(element, pattern_id, status);
            return true;
          }) == PollEnd::Met)
    return true;
  NoteFailure(ctx, "GetCurrentPattern", status, "no pattern came within 1000 ms", where);
  return false;
}

// Waits for the Invoke pattern of an element that has just answered and calls it, once
// `go_ahead` (when given) agrees.
PressOutcome InvokeWhenReady(UiaContext& ctx, const ElementRef& element,
                             const std::function<bool()>& go_ahead, const uia::CallSite& where) {
  InvokePatternRef pattern;
  if (!WaitPatternOfLive(ctx, element, kIsInvokePatternAvailablePropertyId, kInvokePatternId,
                         pattern, where) ||
      !pattern)
    return PressOutcome::NotPressable;
  if (go_ahead && !go_ahead()) return PressOutcome::Withheld;
  return CallInvoke(ctx, pattern, where);
}

// A press whose Invoke reported a failure may still have acted: for the callers that go by what
// the page does next, it was made.
PressOutcome MadeEither(PressOutcome outcome) {
  return outcome == PressOutcome::InvokeFailed ? PressOutcome::Pressed : outcome;
}

}  // namespace

bool uiPress(UiaContext& ctx, const ElementRef& element, const uia::CallSite& where) {
  if (!uiWaitAlive(ctx, element, 1s, where)) return false;
  return MadeEither(InvokeWhenReady(ctx, element, {}, where)) == PressOutcome::Pressed;
}

bool uiPress(UiaContext& ctx, ElementRef& found, const Criteria& criteria, TreeScope scope,
             const ElementRef& parent, const uia::CallSite& where) {
  if (!uiWaitAlive(ctx, parent, 1s, where)) return false;
  if (!uiFindElement(ctx, found, criteria, scope, parent, 1s, where)) return false;
  return MadeEither(InvokeWhenReady(ctx, found, {}, where)) == PressOutcome::Pressed;
}

PressOutcome uiPressInLook(UiaContext& ctx, const SnapshotNode& node, const uia::CallSite& where) {
  if (!node.NameRead() || !node.properties_read || !node.enabled || !node.invoke_available) {
    if (!uiWaitAlive(ctx, node.element, 1s, where)) return PressOutcome::NotPressable;
    return InvokeWhenReady(ctx, node.element, {}, where);
  }
  // The look fetched the pattern with the element: press it as it stands.
  if (node.invoke) return CallInvoke(ctx, node.invoke, where);
  Status status = kOk;
  InvokePatternRef pattern = AskPattern(node.element, kInvokePatternId, status);
  const PollEnd asked = PollUntil(
      ctx.clock, 1s, TimeRemainsUnder, [&] { return pattern != nullptr; },
      [&] {
        PauseAndPump(ctx);
        pattern = AskPattern(node.element, kInvokePatternId, status);
        return true;
      });
  if (asked != PollEnd::Met) {
    NoteFailure(ctx, "GetCurrentPattern", status, "no pattern came within 1000 ms", where);
    return PressOutcome::NotPressable;
  }
  return CallInvoke(ctx, pattern, where);
}

PressOutcome uiPressChecked(UiaContext& ctx, const ElementRef& element,
                            const std::function<bool()>& go_ahead, const uia::CallSite& where) {
  if (!uiWaitAlive(ctx, element, 1s, where)) return PressOutcome::NotPressable;
  return MadeEither(InvokeWhenReady(ctx, element, go_ahead, where));
}

bool uiWaitPattern(UiaContext& ctx, const ElementRef& element, int32_t availability_property_id,
                   int32_t pattern_id, InvokePatternRef& out, const uia::CallSite& where) {
  if (!uiWaitAlive(ctx, element, 1s, where)) return false;
  return WaitPatternOfLive(ctx, element, availability_property_id, pattern_id, out, where);
}

bool uiNextSibling(UiaContext& ctx, ElementRef& out, const ElementRef& start, int16_t steps) {
  out.reset();
  if (!uiWaitAlive(ctx, start, 1s)) return false;
  if (!ctx.ControlWalker) return false;
  PauseAndPump(ctx);
  ElementRef current = start;
  for (int16_t i = 0; i < steps; ++i) {
    auto next = ctx.ControlWalker->GetNextSiblingElement(current);
    if (!next.ok() || !next.value) return false;
    current = next.value;
  }
  out = current;
  return true;
}

bool uiPollAlive(UiaContext& ctx, const ElementRef& element, std::chrono::milliseconds limit,
                 std::chrono::milliseconds interval) {
  auto answers = [&] { return element && element->CurrentName().ok(); };
  bool alive = answers();
  const WaitTime start = ctx.clock.WaitClock();
  const PollEnd end = PollUntil(
      ctx.clock, start, limit, TimeRemainsUnder, [&] { return alive; },
      [&] {
        ctx.clock.Sleep(interval);
        alive = answers();
        return true;
      });
  // The pause follows every look within the limit, a live answer's too.
  if (end == PollEnd::Met && TimeRemainsUnder(ctx.clock, start, limit)) ctx.clock.Sleep(interval);
  return end == PollEnd::Met;
}

std::optional<std::string> uiValueText(const ElementRef& element) {
  if (!element) return std::nullopt;
  auto value = element->GetCurrentPropertyValue(kValueValuePropertyId);
  if (!value.ok()) return std::nullopt;
  if (const std::string* text = std::get_if<std::string>(&value.value)) return *text;
  return std::nullopt;
}

}  // namespace trel::uia
