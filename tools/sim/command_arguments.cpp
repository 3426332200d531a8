#include "sim_command/command_arguments.h"

#include "walk/page_trace.h"

namespace trel::simcmd {

const char* const kUsage =
    "usage: trelbick-sim [SCENARIO.json] [--documents DIR] [--report FILE] [--page-ids FILE] "
    "[--real-time] [--trace N] [--engine chromium]\n"
    "       trelbick-sim --scenario-from-trace TRACE.json OUT.json";

namespace {

std::optional<Options> Wrong(std::ostream& err, const std::string& why) {
  err << "trelbick-sim: " << why << "\n" << kUsage << "\n";
  return std::nullopt;
}

}  // namespace

std::optional<Options> ReadArguments(const std::vector<std::string>& args, std::ostream& err) {
  Options opt;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      opt.mode = Options::Mode::Help;
      return opt;
    }
    if (a == "--documents" || a == "--report" || a == "--page-ids") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return Wrong(err, a + " needs a value");
      (a == "--documents" ? opt.documents
       : a == "--report"  ? opt.report
                          : opt.page_ids) = args[++i];
    } else if (a == "--engine") {
      if (i + 1 >= args.size() || args[i + 1] != "chromium")
        return Wrong(err, "--engine needs the name of an engine: chromium");
      opt.engine = args[++i];
    } else if (a == "--real-time") {
      opt.real_time = true;
    } else if (a == "--trace") {
      const auto presses =
          i + 1 < args.size() ? ReadTracePresses(args[i + 1]) : std::optional<int>();
      if (!presses) {
        return Wrong(
            err, "--trace needs a count of presses from 1 to " + std::to_string(kTracePressesMax));
      }
      opt.trace = *presses;
      ++i;
    } else if (a == "--scenario-from-trace" && i == 0) {
      if (args.size() != 3)
        return Wrong(err, "--scenario-from-trace needs a trace file and the scenario to write");
      opt.mode = Options::Mode::ScenarioFromTrace;
      opt.trace_in = args[1];
      opt.scenario_out = args[2];
      return opt;
    } else if (!a.empty() && a[0] != '-' && opt.scenario.empty()) {
      opt.scenario = a;
    } else {
      return Wrong(err, "unknown argument \"" + a + "\"");
    }
  }
  return opt;
}

}  // namespace trel::simcmd
