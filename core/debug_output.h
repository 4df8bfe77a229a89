#pragma once
// The one channel for the plug-in's diagnostic text. Progress and build
// logs reach standard error only when asked for: the environment variable
// TOLVEK_VERBOSE set to a non-empty value other than "0" (fxhost's --verbose
// sets it), read once, at the first output. Errors (a failed build's
// numbered sources and log, GL errors) always show.

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <utility>

namespace tolvek {

enum class DebugText { kVerbose, kError };

using DebugSink = std::function<void(const std::string&)>;

namespace debug_output_detail {

inline std::mutex& sink_mutex() {
  static std::mutex mutex;
  return mutex;
}

inline DebugSink& current_sink() {
  static DebugSink sink;
  return sink;
}

}  // namespace debug_output_detail

// Whether this value of TOLVEK_VERBOSE (null when it is not set) asks for
// verbose text.
inline bool verbose_requested(const char* value) {
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

namespace debug_output_detail {

// Read once, at the first output.
inline bool verbose() {
  static const bool verbose = verbose_requested(std::getenv("TOLVEK_VERBOSE"));
  return verbose;
}

}  // namespace debug_output_detail

inline void debug_output(const std::string& text, DebugText kind = DebugText::kVerbose) {
  std::lock_guard<std::mutex> lock(debug_output_detail::sink_mutex());
  if (debug_output_detail::current_sink()) {
    debug_output_detail::current_sink()(text);
  } else if (kind == DebugText::kError || debug_output_detail::verbose()) {
    std::cerr << text;
  }
}

// The same for failure paths that must not allocate (destructors, the
// closing half of guards, memory running out): without a sink the text goes
// out as it is; a sink gets it only when a copy can be made.
inline void debug_output(const char* text, DebugText kind = DebugText::kVerbose) noexcept {
  std::lock_guard<std::mutex> lock(debug_output_detail::sink_mutex());
  if (debug_output_detail::current_sink()) {
    try {
      debug_output_detail::current_sink()(text);
    } catch (...) {
    }
  } else if (kind == DebugText::kError || debug_output_detail::verbose()) {
    std::cerr << text;
  }
}

// The text followed by a line end.
inline void print_debug_line(const std::string& text, DebugText kind = DebugText::kVerbose) {
  debug_output(text + "\n", kind);
}

// Installs a sink that takes every text, verbose or not, in place of
// standard error (an empty one restores standard error); returns the
// previous sink.
inline DebugSink set_debug_sink(DebugSink sink) {
  std::lock_guard<std::mutex> lock(debug_output_detail::sink_mutex());
  return std::exchange(debug_output_detail::current_sink(), std::move(sink));
}

}  // namespace tolvek
