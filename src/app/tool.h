// The tool's process-wide state, built once by an entry point from the platform's services.
#pragma once

#include "app/form1.h"
#include "common/file_appender.h"
#include "common/shell.h"
#include "common/text_encoding.h"
#include "edge/page_ids.h"
#include "uia/counting_automation.h"
#include "uia/uia_context.h"
#include "walk/processing_log.h"
#include "walk/run_state.h"
#include "walk/special_folder.h"
#include "walk/walk_context.h"

namespace trel {

// The platform's services, as a backend provides them.
struct Platform {
  uia::AutomationFactory& automation;
  Clock& clock;
  EventPump& pump;
  MainWindow& window;
  Shell& shell;
  TextEncoding& encoding;
  FileAppender& files;
};

class Tool {
 public:
  // `ids`: the page's identifiers, the built-in ones unless a page identifiers file replaced some.
  explicit Tool(const Platform& p, page::PageIds page_ids = {})
      : ids(std::move(page_ids)),
        counting(p.automation, calls),
        uia(counting, p.clock, p.pump),
        folders(p.shell, p.window, p.pump),
        log(run, folders, p.clock, p.encoding, p.files),
        walk{uia, run, p.window, log, ids},
        form(walk) {}

  Tool(const Tool&) = delete;
  Tool& operator=(const Tool&) = delete;

  page::PageIds ids;
  // Every call the tool makes through the automation interface, counted.
  uia::AutomationCalls calls;
  uia::CountingAutomationFactory counting;
  uia::UiaContext uia;
  RunState run;
  SpecialFolders folders;
  ProcessingLog log;
  WalkContext walk;
  Form1 form;
};

}  // namespace trel
