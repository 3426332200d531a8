// What the walk and its checks work with: the automation context, the run's values, the window
// and the processing log.
#pragma once

#include "edge/page_ids.h"
#include "uia/uia_context.h"
#include "walk/processing_log.h"
#include "walk/run_state.h"
#include "window/main_window.h"

namespace trel {

struct WalkContext {
  uia::UiaContext& uia;
  RunState& run;
  MainWindow& window;
  ProcessingLog& log;
  const page::PageIds& ids;
};

}  // namespace trel
