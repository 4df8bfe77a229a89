#pragma once
// What the host noticed during calls: breaches of its rules by the plug-in
// (each one a failure in tests), the return messages it showed the user,
// and failures of the host's own that the effect did not cause but that
// fail the command all the same (an expression it could not evaluate, so
// that what the command would write is not what the scene asks for).
#include <mutex>
#include <string>
#include <vector>

namespace fxhost {

class RuleLog {
 public:
  void violation(std::string text);
  void message(std::string text);
  // The same, unless the log holds that message already.
  void message_once(std::string text);
  void failure(std::string text);
  std::vector<std::string> violations() const;
  std::vector<std::string> messages() const;
  std::vector<std::string> failures() const;
  void clear();
  // Where shown messages and violations are echoed as they happen
  // (fxhost prints them; tests keep them quiet).
  void set_echo(bool echo) { echo_ = echo; }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> violations_;
  std::vector<std::string> messages_;
  std::vector<std::string> failures_;
  bool echo_ = false;
};

}  // namespace fxhost
