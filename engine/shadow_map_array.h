#pragma once
// Square depth maps in the layers of one texture array, drawn one layer at a
// time through a framebuffer without colour. The array compares depths with
// GL_LEQUAL when a shader samples it with comparison.

#include "engine/gl_object_name.h"

namespace tolvek {

class ShadowMapArray {
 public:
  ShadowMapArray(int map_size, int layer_count);
  ShadowMapArray(const ShadowMapArray&) = delete;
  ShadowMapArray& operator=(const ShadowMapArray&) = delete;

  void bind();
  // Makes one layer the depth attachment of the bound framebuffer; the
  // layer must lie within the array.
  void attach_layer(int layer);

  int get_map_size() const { return map_size_; }
  int get_layer_count() const { return layer_count_; }
  GLuint get_fbo() const { return framebuffer_.get(); }
  GLuint get_texture() const { return texture_.get(); }

 private:
  int map_size_;
  int layer_count_;
  GlFramebufferName framebuffer_;
  GlTextureName texture_;
};

}  // namespace tolvek
