// trelbick-trace-diff A.json B.json [TOLERANCE_MS]: compares the timelines of two page
// transitions files of the same page (trelbick-sim's and trelbick.exe's): the same changes in the
// same order, each within the tolerance (25 ms unless given). Prints "same" and exits 0 when they
// agree; prints the first difference and exits 1; exits 2 on bad input.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "sim_command/page_trace_reader.h"
#include "sim_command/trace_scenario.h"

namespace {

std::optional<trel::PageTrace> Read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string error;
  auto trace = trel::simcmd::ReadPageTrace(ss.str(), error);
  if (!trace) std::cerr << path << ":" << error << "\n";
  return trace;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: trelbick-trace-diff A.json B.json [TOLERANCE_MS]\n";
    return 2;
  }
  const auto a = Read(argv[1]);
  const auto b = Read(argv[2]);
  if (!a || !b) return 2;
  const int tolerance = argc == 4 ? std::stoi(argv[3]) : 25;
  std::string why;
  if (!trel::simcmd::SameTimeline(*a, *b, tolerance, why)) {
    std::cout << why << "\n";
    return 1;
  }
  std::cout << "same\n";
  return 0;
}
