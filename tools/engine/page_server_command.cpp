#include "page_server_command.h"

namespace trel::engine {

std::vector<std::string> PageServerCommand(const std::string& script) {
  return {"/usr/bin/python3", script,    "--model", "{MODEL}",  "--cert",
          "{CERT}",           "--key",   "{KEY}",   "--record", "{RECORD}",
          "--start-file",     "{START}", "--port",  "0"};
}

}  // namespace trel::engine
