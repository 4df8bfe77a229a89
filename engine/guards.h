#pragma once
// Scope objects that save GL state on entry and restore it on exit. The
// closing half never throws, so unwinding after a GL error always completes.

#include "engine/win/gl_context_handles.h"

namespace tolvek {

// Saves the projection and model-view matrices; leaves model-view current.
class GlMatrixGuard {
 public:
  GlMatrixGuard();
  ~GlMatrixGuard();
  GlMatrixGuard(const GlMatrixGuard&) = delete;
  GlMatrixGuard& operator=(const GlMatrixGuard&) = delete;
};

// Saves every attribute group.
class GlAttribGuard {
 public:
  GlAttribGuard();
  ~GlAttribGuard();
  GlAttribGuard(const GlAttribGuard&) = delete;
  GlAttribGuard& operator=(const GlAttribGuard&) = delete;
};

// Makes the engine's context current for its lifetime.
class GlCurrentContextGuard {
 public:
  explicit GlCurrentContextGuard(GlContextHandles& handles);
  ~GlCurrentContextGuard();
  GlCurrentContextGuard(const GlCurrentContextGuard&) = delete;
  GlCurrentContextGuard& operator=(const GlCurrentContextGuard&) = delete;

 private:
  GlContextHandles& handles_;
};

}  // namespace tolvek
