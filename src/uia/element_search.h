// Searching the accessibility tree within time limits, and confirming that an element answers.
#pragma once

#include <cstdint>
#include <string>

#include "uia/uia_context.h"

namespace trel::uia {

// Sets up the automation objects once. False when the platform gives no automation object,
// no desktop element or no walker; nothing else is then usable.
bool uiInit(UiaContext& ctx);

// Joins the criteria that count (a text that is not blank, a type that is not 0) with AND, left
// nested, in the order name, control type, automation id, class name. Null when none counts or
// the platform makes no condition.
ConditionRef uiBuildCondition(UiaContext& ctx, const std::string& name, int32_t control_type,
                              const std::string& automation_id, const std::string& class_name);

// True once the element (or the first element of a non-empty list) answers a Name read, trying
// for `wait_ms`; an empty list answers at once, a null target never.
bool uiWaitAlive(UiaContext& ctx, const ElementRef& target, int32_t wait_ms);
bool uiWaitAlive(UiaContext& ctx, const ElementListRef& target, int32_t wait_ms);

bool uiFindElement(UiaContext& ctx, ElementRef& out, const std::string& name, int32_t control_type,
                   const std::string& automation_id, const std::string& class_name, TreeScope scope,
                   const ElementRef& parent, int32_t limit_ms);

bool uiFindElements(UiaContext& ctx, ElementListRef& out, const std::string& name,
                    int32_t control_type, const std::string& automation_id,
                    const std::string& class_name, TreeScope scope, const ElementRef& parent,
                    int32_t limit_ms);

}  // namespace trel::uia
