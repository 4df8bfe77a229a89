/*
 * Routes diagnostic text either to an installed sink or to standard error. One mutex guards both
 * the output and the swapping of sinks, so texts from several threads do not interleave and a sink
 * cannot be replaced while it runs.
 */
#include "engine/debug_output.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <utility>

namespace tolvek {
namespace {

std::mutex& sink_mutex() {
  static std::mutex mutex;
  return mutex;
}

DebugSink& current_sink() {
  static DebugSink sink;
  return sink;
}

bool verbose() {
  // This static is set on the first call, so later changes to the environment have no effect.
  static const bool asked = verbose_requested(std::getenv("TOLVEK_VERBOSE"));
  return asked;
}

}  // namespace

bool verbose_requested(const char* value) {
  // For example, "1" or "yes" turn verbose output on, while an unset variable, "" or "0" leave it
  // off.
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

void debug_output(const std::string& text, DebugText kind) {
  std::lock_guard<std::mutex> lock(sink_mutex());
  if (current_sink()) {
    // The sink runs while the mutex is held, so it must not call debug_output or set_debug_sink:
    // the mutex is not recursive.
    current_sink()(text);
  } else if (kind == DebugText::kError || verbose()) {
    std::cerr << text;
  }
}

void print_debug_line(const std::string& text, DebugText kind) {
  debug_output(text + "\n", kind);
}

DebugSink set_debug_sink(DebugSink sink) {
  std::lock_guard<std::mutex> lock(sink_mutex());
  return std::exchange(current_sink(), std::move(sink));
}

}  // namespace tolvek
