// The conditions and options of one run, as the window's settings fix them.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "common/date.h"

namespace trel {

struct RunSettings {
  bool Picture = true;
  bool Movie = true;
  bool Own = false;
  bool Other = true;
  bool Owner = false;
  bool NotOwner = false;
  std::set<std::string> OwnerNames;
  bool CameraName = false;
  bool NotCameraName = false;
  std::set<std::string> CameraNames;
  Date StartDate = kLatestDate;  // the later bound
  Date EndDate = kEarliestDate;  // the earlier bound
  bool DelFreeUse = false;
  // The log option, read afresh for every line (the log box stays usable during a run).
  std::function<bool()> Log = [] { return true; };
};

}  // namespace trel
