#pragma once
// The one channel for the plug-in's diagnostic text. Progress and build
// logs reach standard error only when asked for: the environment variable
// TOLVEK_VERBOSE set to a non-empty value other than "0" (fxhost's --verbose
// sets it), read once, at the first output. Errors (a failed build's
// numbered sources and log, GL errors) always show.

#include <functional>
#include <string>

namespace tolvek {

enum class DebugText { kVerbose, kError };

using DebugSink = std::function<void(const std::string&)>;

void debug_output(const std::string& text, DebugText kind = DebugText::kVerbose);

// The text followed by a line end.
void print_debug_line(const std::string& text, DebugText kind = DebugText::kVerbose);

// Whether this value of TOLVEK_VERBOSE (null when it is not set) asks for
// verbose text.
bool verbose_requested(const char* value);

// Installs a sink that takes every text, verbose or not, in place of
// standard error (an empty one restores standard error); returns the
// previous sink.
DebugSink set_debug_sink(DebugSink sink);

}  // namespace tolvek
