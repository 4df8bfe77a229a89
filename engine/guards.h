#pragma once
// Scope objects that save GL state on entry and restore it on exit. The
// closing half never throws, so unwinding after a GL error always completes.

#include <string>

#include "engine/win/gl_context_handles.h"

namespace tolvek {

class IProgram;
class TexturingProgram;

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

// Makes the program current, then restores the one that was.
class GlProgramGuard {
 public:
  explicit GlProgramGuard(IProgram& program);
  ~GlProgramGuard();
  GlProgramGuard(const GlProgramGuard&) = delete;
  GlProgramGuard& operator=(const GlProgramGuard&) = delete;

 private:
  unsigned int saved_program_ = 0;
};

// Binds a texture to a sampler; unbinds it from its unit at the end, leaving
// that unit active.
class TextureBindingGuard {
 public:
  TextureBindingGuard(TexturingProgram& program, unsigned int target, const std::string& sampler,
                      unsigned int texture, int unit);
  ~TextureBindingGuard();
  TextureBindingGuard(const TextureBindingGuard&) = delete;
  TextureBindingGuard& operator=(const TextureBindingGuard&) = delete;

 private:
  unsigned int target_;
  int unit_;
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
