// The command line that starts the project's page server on a run's files.
#pragma once

#include <string>
#include <vector>

namespace trel::engine {

// python3 page_server.py --model {MODEL} --cert {CERT} --key {KEY} --record {RECORD}
// --start-file {START} --flush-file {FLUSH} --flushed-file {FLUSHED} --port 0 OPTIONS...,
// the server being `script`.
std::vector<std::string> PageServerCommand(const std::string& script,
                                           const std::vector<std::string>& options = {});

}  // namespace trel::engine
