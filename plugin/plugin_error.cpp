/*
 * Formats an error text with its source location as "Plugin error (file:line): text".
 */
#include "plugin/plugin_error.h"

std::string make_plugin_error_message(const char* file, int line, const std::string& text) {
  return "Plugin error (" + std::string(file) + ":" + std::to_string(line) + "): " + text;
}
