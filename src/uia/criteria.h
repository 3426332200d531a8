// What an element is searched by, in the page or in a snapshot of it.
#pragma once

#include <cstdint>
#include <string>

namespace trel::uia {

// Filled by field name:
//   {.control_type = kButton, .class_name = "ffq9nc"}
// A text that is blank and a control type of 0 do not count.
struct Criteria {
  std::string name;
  int32_t control_type = 0;
  std::string automation_id;
  std::string class_name;
};

}  // namespace trel::uia
