#include "uia/element_actions.h"

#include "uia/element_search.h"
#include "uia/polling.h"

namespace trel::uia {
namespace {

using namespace std::chrono_literals;

bool IsEnabled(const ElementRef& element) {
  auto enabled = element->CurrentIsEnabled();
  return enabled.ok() && enabled.value;
}

InvokePatternRef AskPattern(const ElementRef& element, int32_t pattern_id) {
  auto pattern = element->GetCurrentPattern(pattern_id);
  if (!pattern.ok() || !pattern.value) return nullptr;
  return pattern.value->AsInvokePattern();
}

// The pattern of an element known to answer, once the element is enabled (within 1 s). A
// disabled element may offer no pattern until it is enabled (a browser's disabled button has no
// action to invoke): whether the pattern is there is read once it is enabled.
bool WaitPatternOfLive(UiaContext& ctx, const ElementRef& element, int32_t availability_property_id,
                       int32_t pattern_id, InvokePatternRef& out) {
  bool enabled = IsEnabled(element);
  const PollEnd enabling = PollUntil(
      ctx.clock, 1s, TimeRemainsUnder, [&] { return enabled; },
      [&] {
        PauseAndPump(ctx);
        enabled = IsEnabled(element);
        return true;
      });
  if (enabling != PollEnd::Met) return false;
  auto available = element->GetCurrentPropertyValue(availability_property_id);
  if (!available.ok()) return false;
  const bool* flag = std::get_if<bool>(&available.value);
  if (flag == nullptr || !*flag) return false;
  out = AskPattern(element, pattern_id);
  return PollUntil(
             ctx.clock, 1s, TimeRemainsUnder, [&] { return out != nullptr; },
             [&] {
               PauseAndPump(ctx);
               out = AskPattern(element, pattern_id);
               return true;
             }) == PollEnd::Met;
}

// Waits for the Invoke pattern of an element that has just answered and calls it, once
// `go_ahead` (when given) agrees.
PressOutcome InvokeWhenReady(UiaContext& ctx, const ElementRef& element,
                             const std::function<bool()>& go_ahead) {
  InvokePatternRef pattern;
  if (!WaitPatternOfLive(ctx, element, kIsInvokePatternAvailablePropertyId, kInvokePatternId,
                         pattern) ||
      !pattern)
    return PressOutcome::NotPressable;
  if (go_ahead && !go_ahead()) return PressOutcome::Withheld;
  return Succeeded(pattern->Invoke()) ? PressOutcome::Pressed : PressOutcome::InvokeFailed;
}

// A press whose Invoke reported a failure may still have acted: for the callers that go by what
// the page does next, it was made.
PressOutcome MadeEither(PressOutcome outcome) {
  return outcome == PressOutcome::InvokeFailed ? PressOutcome::Pressed : outcome;
}

}  // namespace

bool uiPress(UiaContext& ctx, const ElementRef& element) {
  if (!uiWaitAlive(ctx, element, 1s)) return false;
  return MadeEither(InvokeWhenReady(ctx, element, {})) == PressOutcome::Pressed;
}

bool uiPress(UiaContext& ctx, ElementRef& found, const Criteria& criteria, TreeScope scope,
             const ElementRef& parent) {
  if (!uiWaitAlive(ctx, parent, 1s)) return false;
  if (!uiFindElement(ctx, found, criteria, scope, parent, 1s)) return false;
  return MadeEither(InvokeWhenReady(ctx, found, {})) == PressOutcome::Pressed;
}

PressOutcome uiPressInLook(UiaContext& ctx, const SnapshotNode& node) {
  if (!node.NameRead() || !node.properties_read || !node.enabled || !node.invoke_available) {
    if (!uiWaitAlive(ctx, node.element, 1s)) return PressOutcome::NotPressable;
    return InvokeWhenReady(ctx, node.element, {});
  }
  InvokePatternRef pattern = AskPattern(node.element, kInvokePatternId);
  const PollEnd asked = PollUntil(
      ctx.clock, 1s, TimeRemainsUnder, [&] { return pattern != nullptr; },
      [&] {
        PauseAndPump(ctx);
        pattern = AskPattern(node.element, kInvokePatternId);
        return true;
      });
  if (asked != PollEnd::Met) return PressOutcome::NotPressable;
  return Succeeded(pattern->Invoke()) ? PressOutcome::Pressed : PressOutcome::InvokeFailed;
}

PressOutcome uiPressChecked(UiaContext& ctx, const ElementRef& element,
                            const std::function<bool()>& go_ahead) {
  if (!uiWaitAlive(ctx, element, 1s)) return PressOutcome::NotPressable;
  return MadeEither(InvokeWhenReady(ctx, element, go_ahead));
}

bool uiWaitPattern(UiaContext& ctx, const ElementRef& element, int32_t availability_property_id,
                   int32_t pattern_id, InvokePatternRef& out) {
  if (!uiWaitAlive(ctx, element, 1s)) return false;
  return WaitPatternOfLive(ctx, element, availability_property_id, pattern_id, out);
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
