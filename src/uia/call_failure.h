// The platform call that made a wait or a press of the tool give up: what was asked, what it
// answered, and where in the tool it was asked, kept for the page structure file of an error stop.
#pragma once

#include <string>

#include "uia/call_site.h"
#include "uia/uia_context.h"

namespace trel::uia {

// Notes the failure as the context's last: `call` the platform call (its interface's name),
// `status` what it answered last (kOk when it answered, only not what was waited for), `what`
// what did not come, `where` the tool's own call that asked (its file's name and line).
void NoteFailure(UiaContext& ctx, const char* call, Status status, std::string what,
                 const uia::CallSite& where);

// "file.cpp:123" of a place in the tool.
std::string PlaceOf(const uia::CallSite& where);

}  // namespace trel::uia
