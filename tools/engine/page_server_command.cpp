#include "page_server_command.h"

namespace trel::engine {

std::vector<std::string> PageServerCommand(const std::string& script,
                                           const std::vector<std::string>& options) {
  std::vector<std::string> command = {"/usr/bin/python3", script,     "--model",        "{MODEL}",
                                      "--cert",           "{CERT}",   "--key",          "{KEY}",
                                      "--record",         "{RECORD}", "--start-file",   "{START}",
                                      "--flush-file",     "{FLUSH}",  "--flushed-file", "{FLUSHED}",
                                      "--port",           "0"};
  command.insert(command.end(), options.begin(), options.end());
  return command;
}

}  // namespace trel::engine
