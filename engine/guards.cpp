/*
 * Scope guards that save or change one piece of GL state in the constructor and put it back in the
 * destructor. They cover the matrix stacks, attribute groups, the current program, texture
 * bindings, an active query and the current context. Constructors check errors and throw.
 * Destructors use the non-throwing check or none, so guards can unwind during an exception.
 */
#include "engine/guards.h"

#include <GL/glew.h>

#include <stdexcept>

#include "engine/check_gl.h"
#include "engine/program.h"
#include "engine/texturing_program.h"

namespace tolvek {
namespace {

constexpr GLbitfield kAllAttributeGroups = 0xFFFFF;

}  // namespace

// Pushes projection and then modelview, leaving modelview the active matrix mode. The destructor
// pops in the same order and also ends in modelview.
GlMatrixGuard::GlMatrixGuard() {
  glMatrixMode(GL_PROJECTION);
  TOLVEK_CHECK_GL();
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  TOLVEK_CHECK_GL();
  glPushMatrix();
}

GlMatrixGuard::~GlMatrixGuard() {
  TOLVEK_CHECK_GL_NOTHROW();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  TOLVEK_CHECK_GL_NOTHROW();
}

GlAttribGuard::GlAttribGuard() : GlAttribGuard(kAllAttributeGroups) {}

GlAttribGuard::GlAttribGuard(unsigned int mask) {
  glPushAttrib(mask);
  TOLVEK_CHECK_GL();
}

GlAttribGuard::~GlAttribGuard() {
  glPopAttrib();
  TOLVEK_CHECK_GL_NOTHROW();
}

// The previously current program is saved before binding, so the destructor restores it instead of
// leaving 0 current.
GlProgramGuard::GlProgramGuard(IProgram& program) {
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  TOLVEK_CHECK_GL();
  saved_program_ = static_cast<unsigned int>(current);
  program.bind();
}

GlProgramGuard::~GlProgramGuard() {
  glUseProgram(saved_program_);
  TOLVEK_CHECK_GL_NOTHROW();
}

TextureBindingGuard::TextureBindingGuard(TexturingProgram& program, unsigned int target,
                                         const std::string& sampler, unsigned int texture, int unit)
    : target_(target), unit_(unit) {
  program.bind_texture(target, sampler, texture, unit);
}

// Unchecked, as its callers expect: any error stays pending for the next
// check.
TextureBindingGuard::~TextureBindingGuard() {
  glActiveTexture(GL_TEXTURE0 + unit_);
  glBindTexture(target_, 0);
}

GlQueryGuard::GlQueryGuard(unsigned int target, unsigned int query) : target_(target) {
  glBeginQuery(target_, query);
  TOLVEK_CHECK_GL();
}

GlQueryGuard::~GlQueryGuard() {
  glEndQuery(target_);
  TOLVEK_CHECK_GL_NOTHROW();
}

GlPassBindingsGuard::GlPassBindingsGuard(std::initializer_list<TextureUnitBinding> units) {
  // Too many units throw before any is stored; kMaxUnits is the size of the fixed units_ array.
  if (units.size() > kMaxUnits) throw std::length_error("GlPassBindingsGuard: too many units");
  for (const TextureUnitBinding& binding : units) units_[count_++] = binding;
}

// Leaves program 0 current rather than restoring the previous one, then unbinds each listed unit's
// target. It ends on unit 0, so later texture calls go to the first unit.
GlPassBindingsGuard::~GlPassBindingsGuard() {
  glUseProgram(0);
  for (std::size_t i = 0; i < count_; ++i) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(units_[i].unit));
    glBindTexture(units_[i].target, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  TOLVEK_CHECK_GL_NOTHROW();
}

GlCurrentContextGuard::GlCurrentContextGuard(GlContextHandles& handles) : handles_(handles) {
  make_current(handles_);
}

GlCurrentContextGuard::~GlCurrentContextGuard() { restore_current(handles_); }

}  // namespace tolvek
