/*
 * Allocates a 2D texture array of 24-bit depth layers, each map_size square, and a framebuffer
 * with neither a draw nor a read colour buffer. Shadow passes call bind, then attach_layer for
 * each layer they draw. The constructor unbinds both the framebuffer and the texture before
 * returning.
 */
#include "engine/shadow_map_array.h"

#include "engine/check_gl.h"
#include "engine/framebuffer_status.h"

namespace tolvek {

ShadowMapArray::ShadowMapArray(int map_size, int layer_count)
    : map_size_(map_size), layer_count_(layer_count) {
  // With no draw or read buffer, the framebuffer can be complete with only a depth attachment.
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_.get());
  TOLVEK_CHECK_GL();
  glDrawBuffer(GL_NONE);
  TOLVEK_CHECK_GL();
  glReadBuffer(GL_NONE);
  TOLVEK_CHECK_GL();
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  TOLVEK_CHECK_GL();

  glBindTexture(GL_TEXTURE_2D_ARRAY, texture_.get());
  TOLVEK_CHECK_GL();
  // One allocation holds every layer (map_size × map_size × layer_count); the nullptr leaves the
  // contents undefined until drawn.
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT24, map_size_, map_size_, layer_count_, 0,
               GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  TOLVEK_CHECK_GL();
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  TOLVEK_CHECK_GL();
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  TOLVEK_CHECK_GL();
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  TOLVEK_CHECK_GL();
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  TOLVEK_CHECK_GL();
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  TOLVEK_CHECK_GL();
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  TOLVEK_CHECK_GL();
}

void ShadowMapArray::bind() {
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_.get());
  TOLVEK_CHECK_GL();
}

// Acts on whichever framebuffer is bound, so bind must come first. Completeness is rechecked after
// each layer switch.
void ShadowMapArray::attach_layer(int layer) {
  glFramebufferTextureLayerEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, texture_.get(), 0,
                               layer);
  TOLVEK_CHECK_GL();
  check_framebuffer_complete();
}

}  // namespace tolvek
