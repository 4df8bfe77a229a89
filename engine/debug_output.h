#pragma once
// The process-wide channel for diagnostic text (shader logs, numbered
// sources). Standard error unless a sink is installed.

#include <functional>
#include <string>

namespace tolvek {

using DebugSink = std::function<void(const std::string&)>;

void debug_output(const std::string& text);

// The text followed by a line end.
void print_debug_line(const std::string& text);

// Installs a sink (an empty one restores standard error); returns the
// previous sink.
DebugSink set_debug_sink(DebugSink sink);

}  // namespace tolvek
