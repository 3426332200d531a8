// A look at a subtree in one UI Automation cache request: the request, made once and kept, and
// the reading of the cached tree it brings back into the tool's snapshot.
#pragma once

#include <windows.h>

#include <cstdint>

#include "uia/automation.h"
#include "win32/com_ptr.h"

struct IUIAutomation;
struct IUIAutomationCacheRequest;
struct IUIAutomationElement;

namespace trel::win32 {

class ComSnapshotRequest {
 public:
  explicit ComSnapshotRequest(ComPtr<IUIAutomation> automation);
  ~ComSnapshotRequest();
  ComSnapshotRequest(const ComSnapshotRequest&) = delete;
  ComSnapshotRequest& operator=(const ComSnapshotRequest&) = delete;

  // Every element of `scope` under `root` in the raw view, which is the view a search visits,
  // each with the properties a look reads and a live element to press or read again; the root
  // first, in document order. One request to the page; the rest is read from the cache.
  uia::Result<uia::SnapshotRef> Take(IUIAutomationElement* root, uia::TreeScope scope);

 private:
  // Makes the request on first use: the properties, the raw view, full element references.
  HRESULT Prepare();

  ComPtr<IUIAutomation> automation_;
  ComPtr<IUIAutomationCacheRequest> request_;
  // The scope the request holds now (0: none set yet).
  int32_t scope_ = 0;
};

}  // namespace trel::win32
