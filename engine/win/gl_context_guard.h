#pragma once
// The engine's GL context: an off-screen pbuffer surface with a
// compatibility-profile context, made current on construction with the
// extension entry points loaded.

#include <memory>

#include "engine/win/gl_context_handles.h"

namespace tolvek {

class GlContextGuard {
 public:
  // Throws GlEngineError "OS specific calls failed!".
  GlContextGuard();
  virtual ~GlContextGuard();
  GlContextGuard(const GlContextGuard&) = delete;
  GlContextGuard& operator=(const GlContextGuard&) = delete;

  void make_current();
  void restore_current();
  GlContextHandles& handles() { return *handles_; }

 private:
  std::unique_ptr<GlContextHandles> handles_;
};

}  // namespace tolvek
