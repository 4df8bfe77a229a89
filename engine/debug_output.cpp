#include "engine/debug_output.h"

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

}  // namespace

void debug_output(const std::string& text) {
  std::lock_guard<std::mutex> lock(sink_mutex());
  if (current_sink()) {
    current_sink()(text);
  } else {
    std::cerr << text;
  }
}

void print_debug_line(const std::string& text) {
  debug_output(text);
  debug_output("\n");
}

DebugSink set_debug_sink(DebugSink sink) {
  std::lock_guard<std::mutex> lock(sink_mutex());
  return std::exchange(current_sink(), std::move(sink));
}

}  // namespace tolvek
