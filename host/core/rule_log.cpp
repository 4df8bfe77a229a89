/*
 * Collects violations, shown messages and host failures in three lists behind one mutex.
 * Violations and messages are echoed to stderr when echo is on; failures never are. Readers get
 * copies.
 */
#include "host/core/rule_log.h"

#include <algorithm>
#include <cstdio>

namespace fxhost {

void RuleLog::violation(std::string text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (echo_) std::fprintf(stderr, "fxhost: host rule broken: %s\n", text.c_str());
  violations_.push_back(std::move(text));
}

void RuleLog::message(std::string text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (echo_) std::fprintf(stderr, "fxhost: message: %s\n", text.c_str());
  messages_.push_back(std::move(text));
}

void RuleLog::message_once(std::string text) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::find(messages_.begin(), messages_.end(), text) != messages_.end()) return;
  }
  message(std::move(text));
}

void RuleLog::failure(std::string text) {
  std::lock_guard<std::mutex> lock(mutex_);
  failures_.push_back(std::move(text));
}

std::vector<std::string> RuleLog::violations() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Returned by value under the lock, so the caller holds a snapshot that later calls cannot
  // change.
  return violations_;
}

std::vector<std::string> RuleLog::messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return messages_;
}

std::vector<std::string> RuleLog::failures() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failures_;
}

void RuleLog::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  violations_.clear();
  messages_.clear();
  failures_.clear();
}

}  // namespace fxhost
