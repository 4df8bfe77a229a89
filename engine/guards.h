#pragma once
// Scope objects that save GL state on entry and restore it on exit. The
// closing half never throws, so unwinding after a GL error always completes.

#include <array>
#include <cstddef>
#include <initializer_list>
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

// Saves every attribute group, or the groups of the mask.
class GlAttribGuard {
 public:
  GlAttribGuard();
  explicit GlAttribGuard(unsigned int mask);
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

// Begins the query on its target and ends it however the scope ends, so
// that no query stays active for the next one of that target to meet; the
// result is read after the guard.
class GlQueryGuard {
 public:
  GlQueryGuard(unsigned int target, unsigned int query);
  ~GlQueryGuard();
  GlQueryGuard(const GlQueryGuard&) = delete;
  GlQueryGuard& operator=(const GlQueryGuard&) = delete;

 private:
  unsigned int target_;
};

// A sampler unit a pass binds and leaves empty.
struct TextureUnitBinding {
  unsigned int target;
  int unit;
};

// What a pass that binds its own program and samplers leaves however it
// ends: no program current, the units empty and unit 0 active.
class GlPassBindingsGuard {
 public:
  static constexpr std::size_t kMaxUnits = 8;

  // At most kMaxUnits units.
  explicit GlPassBindingsGuard(std::initializer_list<TextureUnitBinding> units);
  ~GlPassBindingsGuard();
  GlPassBindingsGuard(const GlPassBindingsGuard&) = delete;
  GlPassBindingsGuard& operator=(const GlPassBindingsGuard&) = delete;

 private:
  // Kept in place: the closing half must not allocate.
  std::array<TextureUnitBinding, kMaxUnits> units_{};
  std::size_t count_ = 0;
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
