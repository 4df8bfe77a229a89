#pragma once
// The effect set up on a scene file, as the scene, render and window commands use it: global
// set-up, parameters, the scene's values, sequence set-up at a frame; taken
// down in the reverse order. Every failure is a HostError of one line, a
// scene's naming the file and the field.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/composition/applied_effect.h"
#include "host/host.h"

namespace fxhost::cli {

class SceneSession {
 public:
  SceneSession(const std::string& plugin, const std::string& file, A_long frame);
  ~SceneSession();
  SceneSession(const SceneSession&) = delete;
  SceneSession& operator=(const SceneSession&) = delete;

  Host& host() { return host_; }
  AppliedEffect& effect() { return *effect_; }
  A_long frame() const { return frame_; }

  // A command the effect refused, or answered with a message, fails; so
  // does one during which the host failed on its own part (an expression
  // it could not evaluate).
  void fail_on(const CallResult& result, const std::string& what);
  // The host's first failure of its own not taken yet, if any; those after
  // it count as taken too. What would be written now is not what the scene
  // asks for.
  std::optional<std::string> take_failure();
  // Writes the scene the host and the effect now hold to `out`, whole or not
  // at all; `force` replaces a read-only file. Nothing is written after a
  // failure of the host's own.
  void save(const std::string& out, bool force);
  // The host's messages not shown yet, which now count as shown, but
  // `shown_elsewhere` (a frame's own message, which its failure line shows).
  std::vector<std::string> take_messages(const std::string& shown_elsewhere = {});
  // Each as "fxhost: message: ..." on standard error.
  static void show(const std::vector<std::string>& messages);
  // Takes the effect down, shows the host's messages not shown yet, then its
  // own failure not reported yet and its broken rules: the exit status, 1
  // when one of them was there.
  int finish();

 private:
  void take_down_global();

  std::string file_;
  A_long frame_;
  Host host_;
  bool global_set_up_ = false;
  std::size_t messages_shown_ = 0;
  std::size_t failures_taken_ = 0;
  std::unique_ptr<AppliedEffect> effect_;  // torn down first
};

}  // namespace fxhost::cli
