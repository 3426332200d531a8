// The conditions and options of one run, as the window's settings fix them.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "common/date.h"

namespace trel {

// The members keep the names the settings are known by; beside each, what it means and the
// control it comes from.
struct RunSettings {
  // The kinds taken: photos (chkPicture) and videos (chkMovie).
  bool Picture = true;
  bool Movie = true;
  // The sources taken: the user's own uploads (chkOwn), items saved from others' shares
  // (chkOther).
  bool Own = false;
  bool Other = true;
  // The sharer limit (chkOwner): only the sharers of OwnerNames (txtOwner), or, inverted
  // (chkNotOwner), every sharer but them.
  bool Owner = false;
  bool NotOwner = false;
  std::set<std::string> OwnerNames;
  // The camera limit (chkCameraName): only the cameras of CameraNames (txtCameraName), or,
  // inverted (chkNotCameraName), every camera but them.
  bool CameraName = false;
  bool NotCameraName = false;
  std::set<std::string> CameraNames;
  // The range of dates taken. The walk goes from new to old: StartDate (txtStartDate) is the
  // newest day of the range, EndDate (txtEndDate) the oldest; an item older than EndDate ends
  // the walk.
  Date StartDate = kLatestDate;
  Date EndDate = kEarliestDate;
  // Items that use no storage are taken too (chkDelFreeUse).
  bool DelFreeUse = false;
  // The log option, read afresh for every line (the log box stays usable during a run).
  std::function<bool()> Log = [] { return true; };
};

}  // namespace trel
