/*
 * Sums weighted renders into an RGBA float target of the key's size. accumulate draws the source's
 * first texture over the target with additive constant-colour blending, and clear zeroes the sum.
 * The constructor clears the target, so the first accumulate adds onto zeros.
 */
#include "engine/accumulation_buffer.h"

#include "engine/check_gl.h"
#include "engine/full_screen_quad.h"
#include "engine/guards.h"

namespace tolvek {
namespace {

RenderTargetSpec float_target_key(const AccumulationKey& key) {
  const TextureSpec texture{
      GL_TEXTURE_2D, 2, 2, static_cast<int>(key.width), static_cast<int>(key.height), GL_RGBA,
      GL_FLOAT,      0, 1};
  return RenderTargetSpec{texture, 1};
}

}  // namespace

// The copy program is built without output conversion, so its bit-depth argument has no effect.
AccumulationBuffer::AccumulationBuffer(const AccumulationKey& key)
    : target_(std::make_shared<RenderTarget>(float_target_key(key))),
      program_(std::make_shared<CopyProgram>(false, 2)) {
  clear();
}

void AccumulationBuffer::clear() {
  target_->bind();
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  TOLVEK_CHECK_GL();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  TOLVEK_CHECK_GL();
}

void AccumulationBuffer::accumulate(RenderTarget& source, double weight) {
  target_->bind();
  {
    // The guards live in this inner scope, so program, matrices and attributes are restored before
    // the source target is bound again.
    GlProgramGuard program_guard(*program_);
    program_->bind_source(source.get_textures().front()->get_gl_name());
    GlMatrixGuard matrix_guard;
    GlAttribGuard attrib_guard;
    glMatrixMode(GL_PROJECTION);
    TOLVEK_CHECK_GL();
    glLoadIdentity();
    TOLVEK_CHECK_GL();
    glMatrixMode(GL_MODELVIEW);
    TOLVEK_CHECK_GL();
    glLoadIdentity();
    TOLVEK_CHECK_GL();

    const auto w = static_cast<GLfloat>(weight);
    // The equation too: whatever a failed pass left would not sum.
    glBlendEquation(GL_FUNC_ADD);
    TOLVEK_CHECK_GL();
    // The destination becomes source * w + destination. Four passes of a pixel value of 0.8, each
    // with weight 0.25, therefore sum to 0.8.
    glBlendFunc(GL_CONSTANT_COLOR, GL_ONE);
    TOLVEK_CHECK_GL();
    glBlendColor(w, w, w, w);
    TOLVEK_CHECK_GL();
    glEnable(GL_BLEND);
    TOLVEK_CHECK_GL();
    glDisable(GL_LIGHTING);
    TOLVEK_CHECK_GL();
    draw_full_screen_quad();
  }
  source.bind();
}

}  // namespace tolvek
