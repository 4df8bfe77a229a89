#pragma once
// The rectangle textures and framebuffers of dual depth peeling: per ping-pong
// side a depth texture (min and max depth), a front blender and a back
// temporary, plus one back blender with a framebuffer of its own. The
// peeling framebuffer has all seven as colour attachments 0 to 6: depth 0,
// front 0, back temporary 0, depth 1, front 1, back temporary 1, back blender.

#include <cstdint>
#include <tuple>

#include "engine/gl_object_name.h"

struct DualPeelingKey {
  std::uint64_t width;
  std::uint64_t height;
  int bit_depth;
};

inline bool operator<(const DualPeelingKey& a, const DualPeelingKey& b) {
  return std::tie(a.width, a.height, a.bit_depth) < std::tie(b.width, b.height, b.bit_depth);
}

inline bool operator==(const DualPeelingKey& a, const DualPeelingKey& b) {
  return std::tie(a.width, a.height, a.bit_depth) == std::tie(b.width, b.height, b.bit_depth);
}

namespace tolvek {

class DualPeelingRenderBuffers {
 public:
  static constexpr int kPeelingAttachmentCount = 7;

  explicit DualPeelingRenderBuffers(const DualPeelingKey& key);
  DualPeelingRenderBuffers(const DualPeelingRenderBuffers&) = delete;
  DualPeelingRenderBuffers& operator=(const DualPeelingRenderBuffers&) = delete;

  // Binds the peeling framebuffer.
  void bind();

  GLuint get_depth_texture(int side) const { return depth_[side].get(); }
  GLuint get_front_blender_texture(int side) const { return front_blender_[side].get(); }
  GLuint get_back_temp_texture(int side) const { return back_temp_[side].get(); }
  GLuint get_back_blender_texture() const { return back_blender_.get(); }
  GLuint get_back_blender_fbo() const { return back_blender_framebuffer_.get(); }
  GLuint get_peeling_fbo() const { return peeling_framebuffer_.get(); }

 private:
  GlTextureName depth_[2];
  GlTextureName front_blender_[2];
  GlTextureName back_temp_[2];
  GlTextureName back_blender_;
  GlFramebufferName back_blender_framebuffer_;
  GlFramebufferName peeling_framebuffer_;
};

// The colour storage of the blender textures: 16-bit colour is kept as
// float, other depths as their four-channel texture format.
GLenum dual_peeling_colour_format(int bit_depth);

}  // namespace tolvek
