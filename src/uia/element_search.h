// Searching the accessibility tree within time limits, and confirming that an element answers.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "uia/call_site.h"
#include "uia/criteria.h"
#include "uia/uia_context.h"

namespace trel::uia {

// Sets up the automation objects once. False when the platform gives no automation object,
// no desktop element or no walker; nothing else is then usable.
bool uiInit(UiaContext& ctx);

// Joins the criteria that count with AND, left nested, in the order name, control type,
// automation id, class name. Null when none counts or the platform makes no condition.
ConditionRef uiBuildCondition(UiaContext& ctx, const Criteria& criteria);

// True once the element (or the first element of a non-empty list) answers a Name read, trying
// for `wait`; an empty list answers at once, a null target never.
// A wait or search that gives up notes the call that failed (call_failure.h), with `where`, the
// tool's own call.
bool uiWaitAlive(UiaContext& ctx, const ElementRef& target, std::chrono::milliseconds wait,
                 const uia::CallSite& where = uia::CallSite::Current());
bool uiWaitAlive(UiaContext& ctx, const ElementListRef& target, std::chrono::milliseconds wait,
                 const uia::CallSite& where = uia::CallSite::Current());

// The first element under `parent` in `scope` that meets the criteria, looked for until
// `limit` has passed; false when none was found or it stopped answering.
bool uiFindElement(UiaContext& ctx, ElementRef& out, const Criteria& criteria, TreeScope scope,
                   const ElementRef& parent, std::chrono::milliseconds limit,
                   const uia::CallSite& where = uia::CallSite::Current());

// Every element under `parent` in `scope` that meets the criteria, looked for until the list is
// not empty or `limit` has passed (an empty list is then found).
bool uiFindElements(UiaContext& ctx, ElementListRef& out, const Criteria& criteria, TreeScope scope,
                    const ElementRef& parent, std::chrono::milliseconds limit,
                    const uia::CallSite& where = uia::CallSite::Current());

}  // namespace trel::uia
