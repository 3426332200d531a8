// trelbick-page-model OUT.json [SCENARIO.json]: writes the page model of a scenario (default: the
// built-in sample) for the viewer page in a real browser engine.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "page_model.h"
#include "sim_command/sample_scenario.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: trelbick-page-model OUT.json [SCENARIO.json]\n";
    return 2;
  }
  std::string text = trel::simcmd::SampleScenario();
  std::string base_dir = ".";
  if (argc == 3) {
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
      std::cerr << argv[2] << ": cannot be read\n";
      return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    base_dir = std::filesystem::path(argv[2]).parent_path().string();
  }
  std::string error;
  auto scenario = trel::simcmd::ReadScenario(text, error, base_dir.empty() ? "." : base_dir);
  if (!scenario) {
    std::cerr << (argc == 3 ? argv[2] : "sample") << ":" << error << "\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << trel::engine::PageModelJson(*scenario);
  if (!out.flush()) {
    std::cerr << argv[1] << ": cannot be written\n";
    return 2;
  }
  return 0;
}
