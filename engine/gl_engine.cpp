/*
 * Owns the engine's pools of textures, render buffers, render targets, buffers, peeling buffers
 * and accumulation buffers. It also owns its shared programs and shadow maps. It hands out pooled
 * objects already bound and prepared for drawing. Render buffers and targets come back bound, with
 * the viewport set to their size. Render buffers are always cleared, targets only on request, and
 * the GL state set along the way stays in force for the caller.
 */
#include "engine/gl_engine.h"

#include "engine/check_gl.h"
#include "engine/pixel_format.h"
#include "engine/upload_visitor.h"

namespace tolvek {

// Pool limits: at most three descriptions each, and a few free objects per
// description. The feedback buffers keep one size more than the longest
// tessellation uses (five: grid copy, reversed copy, side walls in two
// tries, final mesh), so that a repeated frame makes none of them. The
// feedback runners' one target size lives apart too, or it would evict the
// frame's own targets.
GlEngine::GlEngine()
    : texture_pool_(std::make_unique<TexturePool>(3, 6)),
      render_buffer_pool_(std::make_unique<RenderBufferPool>(3, 2)),
      render_target_pool_(std::make_unique<RenderTargetPool>(3, 3)),
      buffer_pool_(std::make_unique<BufferPool>(3, 3)),
      dual_peeling_pool_(std::make_unique<DualPeelingPool>(3, 2)),
      accumulation_pool_(std::make_unique<AccumulationPool>(3, 2)),
      feedback_buffer_pool_(std::make_unique<BufferPool>(6, 3)),
      feedback_target_pool_(std::make_unique<RenderTargetPool>(1, 3)),
      extrude_program_(std::make_unique<ExtrudeProgram>()),
      reverse_vertex_order_program_(std::make_unique<ReverseVertexOrderProgram>()),
      copy_topology_program_(std::make_unique<CopyTopologyProgram>()),
      shadow_map_array_(std::make_shared<ShadowMapArray>(kShadowMapSize, kShadowMapLayers)),
      isotropic_sampler_(std::make_shared<IsotropicSampler>()),
      size_limits_(query_gl_size_limits()) {
  // One copy program and one depth-only program for each bit depth 0 to 2, indexed by that depth.
  for (int bit_depth = 0; bit_depth < 3; ++bit_depth) {
    copy_programs_[bit_depth] = std::make_shared<CopyProgram>(true, bit_depth);
    depth_only_programs_[bit_depth] = std::make_unique<DepthOnlyProgram>(bit_depth);
  }
  context_.restore_current();
}

// Members are destroyed after this body, so their teardown runs with the engine's context current.
GlEngine::~GlEngine() { context_.make_current(); }

void GlEngine::make_current() { context_.make_current(); }

void GlEngine::restore_current() { context_.restore_current(); }

// A pooled buffer may still hold an earlier frame, so colour and depth are cleared each time,
// colour to transparent black. This happens after binding the buffer and sizing the viewport.
std::shared_ptr<RenderBuffer> GlEngine::acquire_render_buffer(std::uint64_t width,
                                                              std::uint64_t height,
                                                              int sample_count, int bit_depth) {
  std::shared_ptr<RenderBuffer> buffer =
      render_buffer_pool_->acquire({width, height, sample_count, bit_depth});
  buffer->bind();
  glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  TOLVEK_CHECK_GL();
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  TOLVEK_CHECK_GL();
  // Pixel rows are byte-aligned, so uploads of any width need no row padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  TOLVEK_CHECK_GL();
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  TOLVEK_CHECK_GL();
  glEnable(GL_DEPTH_TEST);
  TOLVEK_CHECK_GL();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  TOLVEK_CHECK_GL();
  return buffer;
}

std::shared_ptr<PBO> GlEngine::acquire_buffer(const BufferSpec& key) {
  return buffer_pool_->acquire(key);
}

std::shared_ptr<AccumulationBuffer> GlEngine::acquire_accumulation_buffer(std::uint64_t width,
                                                                          std::uint64_t height) {
  return accumulation_pool_->acquire({width, height});
}

std::shared_ptr<RenderTarget> GlEngine::acquire_render_target(int width, int height,
                                                              int texture_count, int bit_depth,
                                                              bool clear, int filter_mode,
                                                              int wrap_mode) {
  // The key is built from every argument except clear, so a clear request does not split the pool.
  return bind_render_target(render_target_pool_->acquire(render_target_key(
                                width, height, texture_count, bit_depth, filter_mode, wrap_mode)),
                            clear);
}

std::shared_ptr<RenderTarget> GlEngine::acquire_feedback_target() {
  // The fixed feedback target is 64 x 64 with one texture, bit depth 0, filter 0 and wrap 1, and
  // it is always cleared.
  return bind_render_target(feedback_target_pool_->acquire(render_target_key(64, 64, 1, 0, 0, 1)),
                            true);
}

RenderTargetSpec GlEngine::render_target_key(int width, int height, int texture_count,
                                             int bit_depth, int filter_mode, int wrap_mode) {
  // This is the description of each texture, with its external format and type derived from the
  // bit depth. The render target key pairs it with texture_count.
  const TextureSpec texture{GL_TEXTURE_2D,
                            bit_depth,
                            2,
                            width,
                            height,
                            get_external_format(bit_depth, 2),
                            get_external_type(bit_depth),
                            filter_mode,
                            wrap_mode};
  return {texture, texture_count};
}

std::shared_ptr<RenderTarget> GlEngine::bind_render_target(std::shared_ptr<RenderTarget> target,
                                                           bool clear) {
  target->bind();
  glViewport(0, 0, static_cast<GLsizei>(target->get_width()),
             static_cast<GLsizei>(target->get_height()));
  TOLVEK_CHECK_GL();
  // Only the colour buffer bit is cleared.
  if (clear) {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    TOLVEK_CHECK_GL();
    glClear(GL_COLOR_BUFFER_BIT);
    TOLVEK_CHECK_GL();
  }
  return target;
}

std::shared_ptr<DualPeelingRenderBuffers> GlEngine::acquire_dual_peeling_buffers(
    std::uint64_t width, std::uint64_t height, int bit_depth) {
  return dual_peeling_pool_->acquire({width, height, bit_depth});
}

std::shared_ptr<ITextureObject> GlEngine::upload_texture(std::shared_ptr<I2dArrayAccessor> source,
                                                         GLenum unit, int filter_mode,
                                                         int wrap_mode, int target_index) {
  // Index 1 selects a cube map, and every other index a 2D texture.
  const GLenum target = target_index == 1 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  const UploadVisitor visitor(*buffer_pool_, *texture_pool_, source, unit, target, filter_mode,
                              wrap_mode);
  // The upload draws on the general buffer pool and the texture pool given to the visitor.
  return visitor.upload(source->get_data());
}

}  // namespace tolvek
