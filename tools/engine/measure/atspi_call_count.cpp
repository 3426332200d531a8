// A preloaded counter of the calls a program makes into libatspi and of the D-Bus round trips made
// in its process, for measuring the AT-SPI backend's cost on a real run:
//
//   g++ -std=c++20 -O2 -shared -fPIC -o atspi_call_count.so atspi_call_count.cpp -ldl
//   TRELBICK_CALL_COUNT=counts.txt LD_PRELOAD=$PWD/atspi_call_count.so trelbick-sim RUN.json ...
//
// At the program's end it writes to TRELBICK_CALL_COUNT the calls into libatspi by function (only
// calls from outside libatspi: its calls among its own functions are not the caller's), their
// total, and the round trips (messages sent for a reply, by libatspi or anyone else in the
// process). It takes itself out of LD_PRELOAD at once, so the programs the measured one starts
// (the browser, the buses) run without it: preload it into the measured program itself, not
// into a wrapper such as `timeout`.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

struct Counts {
  std::mutex lock;
  std::map<std::string, long> calls;
  long round_trips = 0;
};

Counts& TheCounts() {
  static Counts* counts = new Counts;  // never freed: read by the destructor below
  return *counts;
}

// The file name of the shared object `address` lies in ("" when unknown).
std::string ObjectOf(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || !info.dli_fname) return {};
  return info.dli_fname;
}

bool From(const void* caller, const char* library) {
  return ObjectOf(caller).find(library) != std::string::npos;
}

void CountCall(const char* name, const void* caller) {
  if (From(caller, "libatspi")) return;
  Counts& c = TheCounts();
  std::lock_guard guard(c.lock);
  ++c.calls[name];
}

void CountRoundTrip(const void* caller) {
  if (From(caller, "libdbus")) return;
  Counts& c = TheCounts();
  std::lock_guard guard(c.lock);
  ++c.round_trips;
}

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The process the counter was loaded into: a child forked from it that ends without an exec
// writes nothing.
pid_t g_measured = 0;

__attribute__((constructor)) void Start() {
  g_measured = getpid();
  unsetenv("LD_PRELOAD");
}

__attribute__((destructor)) void Finish() {
  const char* path = std::getenv("TRELBICK_CALL_COUNT");
  if (!path || getpid() != g_measured) return;
  FILE* out = std::fopen(path, "w");
  if (!out) return;
  Counts& c = TheCounts();
  std::lock_guard guard(c.lock);
  long total = 0;
  for (const auto& [name, count] : c.calls) {
    std::fprintf(out, "%s %ld\n", name.c_str(), count);
    total += count;
  }
  std::fprintf(out, "libatspi_calls %ld\nround_trips %ld\n", total, c.round_trips);
  std::fclose(out);
}

}  // namespace

// The counts so far, for a program that measures parts of its run (found with dlsym).
extern "C" long trelbick_counted_calls() {
  Counts& c = TheCounts();
  std::lock_guard guard(c.lock);
  long total = 0;
  for (const auto& [name, count] : c.calls) total += count;
  return total;
}

extern "C" long trelbick_counted_round_trips() {
  Counts& c = TheCounts();
  std::lock_guard guard(c.lock);
  return c.round_trips;
}

// Each wrapper counts the call and passes it on unchanged. Pointers stand in for libatspi's own
// types, which the counter does not need to know.
#define COUNTED(ret, name, params, args)           \
  extern "C" ret name params {                     \
    static auto next = Next<ret(*) params>(#name); \
    CountCall(#name, __builtin_return_address(0)); \
    return next args;                              \
  }

using P = void*;
using Err = void**;

COUNTED(int, atspi_accessible_get_role, (P a, Err e), (a, e))
COUNTED(char*, atspi_accessible_get_name, (P a, Err e), (a, e))
COUNTED(P, atspi_accessible_get_attributes, (P a, Err e), (a, e))
COUNTED(P, atspi_accessible_get_state_set, (P a), (a))
COUNTED(int, atspi_accessible_get_child_count, (P a, Err e), (a, e))
COUNTED(P, atspi_accessible_get_child_at_index, (P a, int i, Err e), (a, i, e))
COUNTED(P, atspi_accessible_get_parent, (P a, Err e), (a, e))
COUNTED(int, atspi_accessible_get_index_in_parent, (P a, Err e), (a, e))
COUNTED(P, atspi_accessible_get_action_iface, (P a), (a))
COUNTED(P, atspi_accessible_get_document_iface, (P a), (a))
COUNTED(P, atspi_accessible_get_collection_iface, (P a), (a))
COUNTED(int, atspi_action_get_n_actions, (P a, Err e), (a, e))
COUNTED(char*, atspi_action_get_action_name, (P a, int i, Err e), (a, i, e))
COUNTED(int, atspi_action_do_action, (P a, int i, Err e), (a, i, e))
COUNTED(char*, atspi_document_get_document_attribute_value, (P d, char* n, Err e), (d, n, e))
COUNTED(P, atspi_collection_get_matches, (P c, P r, int s, int n, int t, Err e), (c, r, s, n, t, e))
COUNTED(P, atspi_get_desktop, (int i), (i))

// libdbus: a message sent for a reply is one round trip, however the reply is waited for.
extern "C" unsigned dbus_connection_send_with_reply(P connection, P message, P* pending,
                                                    int timeout) {
  static auto next = Next<unsigned (*)(P, P, P*, int)>("dbus_connection_send_with_reply");
  CountRoundTrip(__builtin_return_address(0));
  return next(connection, message, pending, timeout);
}

extern "C" P dbus_connection_send_with_reply_and_block(P connection, P message, int timeout,
                                                       P error) {
  static auto next = Next<P (*)(P, P, int, P)>("dbus_connection_send_with_reply_and_block");
  CountRoundTrip(__builtin_return_address(0));
  return next(connection, message, timeout, error);
}
