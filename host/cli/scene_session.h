#pragma once
// The effect set up on a scene file, as the scene, render and window commands use it: global
// set-up, parameters, the scene's values, sequence set-up at a frame; taken
// down in the reverse order. Every failure is a HostError of one line, a
// scene's naming the file and the field.
#include <memory>
#include <string>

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

  // A command the effect refused, or answered with a message, fails.
  void fail_on(const CallResult& result, const std::string& what);
  // Writes the scene the host and the effect now hold to `out`, whole or not
  // at all; `force` replaces a read-only file.
  void save(const std::string& out, bool force);
  // Whether the host's messages still need showing when the session ends: a
  // render shows each frame's as the frame fails.
  enum class Messages { show, already_shown };
  // Takes the effect down, shows the host's messages unless they were shown,
  // then its broken rules: the exit status, 1 when a rule broke.
  int finish(Messages messages = Messages::show);

 private:
  void take_down_global();

  std::string file_;
  A_long frame_;
  Host host_;
  bool global_set_up_ = false;
  std::unique_ptr<AppliedEffect> effect_;  // torn down first
};

}  // namespace fxhost::cli
