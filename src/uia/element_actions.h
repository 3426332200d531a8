// Pressing a button, waiting for a control pattern, stepping to a sibling, polling an element.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "uia/call_site.h"
#include "uia/element_search.h"
#include "uia/snapshot.h"
#include "uia/uia_context.h"

namespace trel::uia {

// Presses `element` once it answers and offers Invoke. True once Invoke was called.
// Each press or wait that gives up notes the call that failed (call_failure.h), with `where`, the
// tool's own call.
bool uiPress(UiaContext& ctx, const ElementRef& element,
             const uia::CallSite& where = uia::CallSite::Current());

// Finds the element under `parent` in `scope` by the criteria (within 1 s), hands it back in
// `found` and presses it. True once Invoke was called.
bool uiPress(UiaContext& ctx, ElementRef& found, const Criteria& criteria, TreeScope scope,
             const ElementRef& parent, const uia::CallSite& where = uia::CallSite::Current());

// InvokeFailed: Invoke was called and the platform reported a failure; the element may or may
// not have acted.
enum class PressOutcome { Pressed, NotPressable, Withheld, InvokeFailed };

// Presses `element` as uiPress does, but asks `go_ahead` once the element
// can be pressed, right before Invoke and with no pause between; Withheld when it says no.
PressOutcome uiPressChecked(UiaContext& ctx, const ElementRef& element,
                            const std::function<bool()>& go_ahead,
                            const uia::CallSite& where = uia::CallSite::Current());

// Presses an element of a look taken just now: when the look shows it answering, enabled and
// offering Invoke, the pattern the look fetched is called (or, where it fetched none, the pattern
// is asked for and called); otherwise as uiPress. Pressed once
// Invoke was called and answered, InvokeFailed when it reported a failure.
PressOutcome uiPressInLook(UiaContext& ctx, const SnapshotNode& node,
                           const uia::CallSite& where = uia::CallSite::Current());

// The Invoke pattern of an element that offers it, once the element is enabled (within 1 s).
bool uiWaitPattern(UiaContext& ctx, const ElementRef& element, int32_t availability_property_id,
                   int32_t pattern_id, InvokePatternRef& out,
                   const uia::CallSite& where = uia::CallSite::Current());

// The element `steps` places after `start` in the control view.
bool uiNextSibling(UiaContext& ctx, ElementRef& out, const ElementRef& start, int16_t steps);

// The element's Value (its Value pattern's text, as a web document gives its address), read
// once; none when the element gives no text or does not answer.
std::optional<std::string> uiValueText(const ElementRef& element);

// Probes the element's Name until it answers or `limit` has passed, sleeping `interval` after
// each probe made within the limit without letting window events through.
bool uiPollAlive(UiaContext& ctx, const ElementRef& element, std::chrono::milliseconds limit,
                 std::chrono::milliseconds interval);

}  // namespace trel::uia
