#pragma once
// Failures of the host layer. The error guard turns each into a host result
// code or a text in the host's return message.
#include <cstdint>
#include <exception>
#include <string>

class PluginError : public std::exception {
 public:
  explicit PluginError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// Answered with the host's out-of-memory code, not with a text.
class PluginOutOfMemoryError : public PluginError {
 public:
  using PluginError::PluginError;
};

// "Plugin error (" file ":" line "): " text
inline std::string make_plugin_error_message(const char* file, int line, const std::string& text) {
  return "Plugin error (" + std::string(file) + ":" + std::to_string(line) + "): " + text;
}

#define TOLVEK_PLUGIN_ERROR(text) PluginError(make_plugin_error_message(__FILE__, __LINE__, (text)))

namespace tolvek {

// Carries a host error code; deliberately not a std::exception.
class PFErrException {
 public:
  explicit PFErrException(std::int32_t code) : code_(code) {}
  std::int32_t code() const { return code_; }

 private:
  std::int32_t code_;
};

// What the suite helpers throw when a host suite cannot be had. The guard
// catches exactly this type, so both sides name it through this alias.
using PlainErrorCode = long;

}  // namespace tolvek
