#include "engine_processes.h"

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "process_registry.h"

namespace trel::engine {
namespace {

using namespace std::chrono_literals;

constexpr const char* kChromium = "/usr/lib/chromium/chromium";
constexpr const char* kBusLauncher = "/usr/libexec/at-spi-bus-launcher";
constexpr const char* kDbusDaemon = "/usr/bin/dbus-daemon";
constexpr const char* kDbusSend = "/usr/bin/dbus-send";
constexpr const char* kOpenssl = "/usr/bin/openssl";
constexpr const char* kPython = "/usr/bin/python3";

bool Executable(const char* path) {
  return access(path, X_OK) == 0;
}

// The address of the accessibility bus the session bus's launcher answers; empty when it does not
// answer yet.
std::string AccessibilityBusAddress(const std::vector<std::string>& env, const std::string& log) {
  ChildProcess ask({kDbusSend, "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                    "org.a11y.Bus.GetAddress"},
                   env, log, true);
  // The reply:   string "unix:path=/…/at-spi/bus_0,guid=…"
  for (int i = 0; i < 3; ++i) {
    const std::string line = ask.ReadLine(5s);
    const auto open = line.find("string \"");
    if (open == std::string::npos) continue;
    const auto start = open + 8;
    const auto close = line.rfind('"');
    if (close > start) return line.substr(start, close - start);
  }
  return {};
}

}  // namespace

std::string EngineProcesses::MissingPrograms() {
  struct Need {
    const char* path;
    const char* package;
  };
  const Need needs[] = {{kChromium, "chromium"},      {kBusLauncher, "at-spi2-core"},
                        {kDbusDaemon, "dbus-daemon"}, {kDbusSend, "dbus-bin"},
                        {kOpenssl, "openssl"},        {kPython, "python3"}};
  std::string missing;
  for (const Need& need : needs) {
    if (!Executable(need.path)) missing += std::string(missing.empty() ? "" : " ") + need.package;
  }
  if (missing.empty()) return {};
  return "the Chromium engine needs the Debian packages chromium at-spi2-core dbus-daemon "
         "libatspi2.0-dev pkg-config openssl python3 (missing here: " +
         missing + "): apt-get install them or run make deps";
}

EngineProcesses::EngineProcesses(EngineSetup setup) : setup_(std::move(setup)) {}

EngineProcesses::~EngineProcesses() {
  Stop();
}

std::vector<std::string> EngineProcesses::Environment() const {
  const char* path = getenv("PATH");
  return {"PATH=" + std::string(path ? path : "/usr/bin:/bin"),
          "HOME=" + folder_,
          "LANG=C.UTF-8",
          "XDG_RUNTIME_DIR=" + folder_,
          "XDG_CONFIG_HOME=" + folder_ + "/config",
          "XDG_CACHE_HOME=" + folder_ + "/cache",
          "XDG_DATA_HOME=" + folder_ + "/data",
          "DBUS_SESSION_BUS_ADDRESS=unix:path=" + folder_ + "/bus",
          "ACCESSIBILITY_ENABLED=1"};
}

std::vector<pid_t> EngineProcesses::pids() const {
  std::vector<pid_t> out;
  for (const ChildProcess& child : children_) {
    if (child.pid() > 0) out.push_back(child.pid());
  }
  return out;
}

bool EngineProcesses::Start(std::string& error) {
  error = MissingPrograms();
  if (!error.empty()) return false;
  CleanUpOnSignals();
  std::string base = setup_.run_base + "/trelbick-engine-XXXXXX";
  if (!mkdtemp(base.data())) {
    error = "the engine's run folder cannot be made under " + setup_.run_base;
    return false;
  }
  folder_ = base;
  if (!setup_.keep_folder) RegisterRunFolder(folder_);
  const std::string log = folder_ + "/setup.log";
  const int made =
      RunToEnd({kOpenssl, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                "/CN=photos.google.com", "-addext", "subjectAltName=DNS:photos.google.com",
                "-keyout", folder_ + "/key.pem", "-out", folder_ + "/cert.pem"},
               Environment(), log, 30s);
  if (made != 0) {
    error = "the page's certificate could not be made (see " + log + ")";
    Stop();
    return false;
  }
  if (StartBuses(error) && StartServer(error) && StartChromium(error)) return true;
  Stop();
  return false;
}

bool EngineProcesses::StartBuses(std::string& error) {
  const auto env = Environment();
  const std::string bus = folder_ + "/bus";
  children_.emplace_back(
      std::vector<std::string>{kDbusDaemon, "--session", "--nofork", "--address=unix:path=" + bus},
      env, folder_ + "/dbus.log");
  for (int i = 0; i < 200 && !std::filesystem::exists(bus); ++i) std::this_thread::sleep_for(10ms);
  if (!std::filesystem::exists(bus)) {
    error = "the session bus did not start (see " + folder_ + "/dbus.log)";
    return false;
  }
  children_.emplace_back(std::vector<std::string>{kBusLauncher, "--launch-immediately"}, env,
                         folder_ + "/launcher.log");
  const std::string log = folder_ + "/setup.log";
  std::string a11y_address;
  for (int i = 0; i < 100 && a11y_address.empty(); ++i) {
    a11y_address = AccessibilityBusAddress(env, log);
    if (a11y_address.empty()) std::this_thread::sleep_for(50ms);
  }
  const bool enabled =
      !a11y_address.empty() &&
      RunToEnd({kDbusSend, "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                "variant:boolean:true"},
               env, log, 5s) == 0;
  if (!enabled) {
    error = "the accessibility bus did not start (see " + folder_ + "/launcher.log)";
    return false;
  }
  // This process reads the tree through the run's own buses, never through another session's.
  reader_environment_.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus);
  reader_environment_.Set("XDG_RUNTIME_DIR", folder_);
  // The accessibility bus by its address: a reader started again in this process must not reach
  // the session bus of an earlier run through the connection its bus library keeps.
  reader_environment_.Set("AT_SPI_BUS_ADDRESS", a11y_address);
  reader_environment_.Set("DISPLAY", std::nullopt);
  reader_environment_.Set("WAYLAND_DISPLAY", std::nullopt);
  return true;
}

bool EngineProcesses::StartServer(std::string& error) {
  const std::string model = folder_ + "/model.json";
  {
    std::ofstream out(model, std::ios::binary);
    out << setup_.model_json;
  }
  std::vector<std::string> command;
  for (std::string part : setup_.server_command) {
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{MODEL}", model},
                                      {"{CERT}", folder_ + "/cert.pem"},
                                      {"{KEY}", folder_ + "/key.pem"},
                                      {"{RECORD}", record_path()},
                                      {"{START}", start_path()},
                                      {"{FLUSH}", flush_path()},
                                      {"{FLUSHED}", flushed_path()}}) {
      const auto at = part.find(mark);
      if (at != std::string::npos) part.replace(at, mark.size(), value);
    }
    command.push_back(part);
  }
  children_.emplace_back(command, Environment(), folder_ + "/server.log", true);
  const std::string line = children_.back().ReadLine(15s);
  if (line.rfind("ready ", 0) == 0) port_ = std::atoi(line.c_str() + 6);
  if (port_ <= 0) {
    error = "the page server did not start (see " + folder_ + "/server.log)";
    return false;
  }
  return true;
}

void EngineProcesses::RunBegins() const {
  std::ofstream(start_path(), std::ios::binary).flush();
}

void EngineProcesses::AskFlush(int round) const {
  // Written whole and then renamed: the server never reads half a number.
  const std::string written = flush_path() + ".new";
  {
    std::ofstream out(written, std::ios::binary | std::ios::trunc);
    out << round << "\n";
  }
  std::error_code ec;
  std::filesystem::rename(written, flush_path(), ec);
}

bool EngineProcesses::StartChromium(std::string& error) {
  children_.emplace_back(
      std::vector<std::string>{
          kChromium, "--headless=new", "--no-sandbox", "--force-renderer-accessibility",
          "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
          "--disable-component-update", "--disable-sync", "--disable-breakpad",
          "--password-store=basic", "--user-data-dir=" + folder_ + "/profile",
          "--ignore-certificate-errors",
          "--host-resolver-rules=MAP photos.google.com:443 127.0.0.1:" + std::to_string(port_),
          setup_.first_address},
      Environment(), folder_ + "/chromium.log");
  std::this_thread::sleep_for(100ms);
  if (!children_.back().running()) {
    error = "Chromium did not start (see " + folder_ + "/chromium.log)";
    return false;
  }
  return true;
}

void EngineProcesses::EndStragglers() {
  // What the programs started outside their groups (the accessibility registry, Chromium's
  // helpers) all carry the run's folder in their environment; each is ended by its id.
  if (folder_.empty()) return;
  for (int round = 0; round < 2; ++round) {
    for (pid_t pid : ProcessesOfRunFolder(folder_)) kill(pid, round == 0 ? SIGTERM : SIGKILL);
    if (round == 0) std::this_thread::sleep_for(300ms);
  }
}

void EngineProcesses::Stop() {
  // Chromium first, the buses last.
  while (!children_.empty()) {
    children_.back().End();
    children_.pop_back();
  }
  EndStragglers();
  reader_environment_.Restore();
  if (!folder_.empty() && !setup_.keep_folder) {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    UnregisterRunFolder(folder_);
  }
  if (!setup_.keep_folder) folder_.clear();
}

}  // namespace trel::engine
