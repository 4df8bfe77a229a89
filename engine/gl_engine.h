#pragma once
// The one owner of the engine's long-lived state: the task scheduler of the
// parallel row copies, the context, the pools that let frames of one size
// reuse their GPU objects, the fixed programs of every bit depth, the
// shadow-map array and the sampler that reads a texture without anisotropy.
// Made and destroyed on the render thread; every job gets
// it by reference.

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <memory>

#include "core/array_accessor.h"
#include "engine/accumulation_buffer.h"
#include "engine/buffer_description.h"
#include "engine/copy_program.h"
#include "engine/depth_only_program.h"
#include "engine/dual_peeling_render_buffers.h"
#include "engine/gl_size_limits.h"
#include "engine/isotropic_sampler.h"
#include "engine/pbo.h"
#include "engine/recycling_pool.h"
#include "engine/render_buffer.h"
#include "engine/render_target.h"
#include "engine/shadow_map_array.h"
#include "engine/task_scheduler.h"
#include "engine/texture_allocation_proxy.h"
#include "engine/topology_programs.h"
#include "engine/win/gl_context_guard.h"

namespace tolvek {

using TexturePool = RecyclingPool<TextureSpec, TextureAllocationProxy>;
using RenderBufferPool = RecyclingPool<RenderBufferSpec, RenderBuffer>;
using RenderTargetPool = RecyclingPool<RenderTargetSpec, RenderTarget>;
using BufferPool = RecyclingPool<BufferSpec, PBO>;
using DualPeelingPool = RecyclingPool<DualPeelingKey, DualPeelingRenderBuffers>;
using AccumulationPool = RecyclingPool<AccumulationKey, AccumulationBuffer>;

class GlEngine {
 public:
  static constexpr int kShadowMapSize = 2048;
  static constexpr int kShadowMapLayers = 12;

  // Leaves current the context that was current before.
  GlEngine();
  // Makes its own context current for the releases and leaves none current,
  // then waits for the row-copy workers (see TaskScheduler). Everything
  // taken from the pools must have been released before.
  virtual ~GlEngine();
  GlEngine(const GlEngine&) = delete;
  GlEngine& operator=(const GlEngine&) = delete;

  // Remembers the calling thread's current context and makes the engine's
  // own current; restore_current() brings the remembered one back.
  void make_current();
  void restore_current();

  // Bound, viewport set, colour and depth cleared, depth test on.
  std::shared_ptr<RenderBuffer> acquire_render_buffer(std::uint64_t width, std::uint64_t height,
                                                      int sample_count, int bit_depth);
  std::shared_ptr<PBO> acquire_buffer(const BufferSpec& key);
  std::shared_ptr<AccumulationBuffer> acquire_accumulation_buffer(std::uint64_t width,
                                                                  std::uint64_t height);
  // Four-channel textures of the bit depth; bound with the viewport set,
  // cleared to transparent black when asked.
  std::shared_ptr<RenderTarget> acquire_render_target(int width, int height, int texture_count,
                                                      int bit_depth, bool clear, int filter_mode,
                                                      int wrap_mode);
  // What the tessellation's feedback passes "draw" into while rasterisation
  // is discarded: 64 x 64, one 8-bit texture, bound and cleared.
  std::shared_ptr<RenderTarget> acquire_feedback_target();
  std::shared_ptr<DualPeelingRenderBuffers> acquire_dual_peeling_buffers(std::uint64_t width,
                                                                         std::uint64_t height,
                                                                         int bit_depth);

  // Streams the pixels through a pooled unpack buffer into a pooled texture
  // left bound on the unit. Target index 0 makes a 2D texture, 1 a cube map
  // cut from a horizontal cross.
  std::shared_ptr<ITextureObject> upload_texture(std::shared_ptr<I2dArrayAccessor> source,
                                                 GLenum unit, int filter_mode, int wrap_mode,
                                                 int target_index);

  // The bit-depth index must be 0, 1 or 2. The programs stay the engine's.
  CopyProgram* get_copy_program(int bit_depth) const { return copy_programs_[bit_depth].get(); }
  DepthOnlyProgram* get_depth_only_program(int bit_depth) const {
    return depth_only_programs_[bit_depth].get();
  }
  ExtrudeProgram* get_extrude_program() const { return extrude_program_.get(); }
  ReverseVertexOrderProgram* get_reverse_vertex_order_program() const {
    return reverse_vertex_order_program_.get();
  }
  CopyTopologyProgram* get_copy_topology_program() const { return copy_topology_program_.get(); }
  std::shared_ptr<ShadowMapArray> get_shadow_map_array() const { return shadow_map_array_; }
  std::shared_ptr<const IsotropicSampler> get_isotropic_sampler() const {
    return isotropic_sampler_;
  }
  // Read when the engine was made.
  const GlSizeLimits& get_size_limits() const { return size_limits_; }

  TexturePool& get_texture_pool() { return *texture_pool_; }
  BufferPool& get_buffer_pool() { return *buffer_pool_; }
  // The tessellation's transform-feedback buffers, apart from the pixel
  // transfers: one tessellation alone asks for more sizes than the buffer
  // pool keeps.
  BufferPool& get_feedback_buffer_pool() { return *feedback_buffer_pool_; }
  RenderTargetPool& get_render_target_pool() { return *render_target_pool_; }
  RenderTargetPool& get_feedback_target_pool() { return *feedback_target_pool_; }

  // Room for the renderer chains, which are made above the engine: what the
  // slot holds dies first when the engine goes, with the context current.
  std::shared_ptr<void>& renderer_pool_slot() { return renderer_pool_; }

 private:
  static RenderTargetSpec render_target_key(int width, int height, int texture_count, int bit_depth,
                                            int filter_mode, int wrap_mode);
  static std::shared_ptr<RenderTarget> bind_render_target(std::shared_ptr<RenderTarget> target,
                                                          bool clear);

  // Declaration order is construction order; the releases run in reverse,
  // all before the context goes, and the scheduler's workers are joined
  // last.
  TaskScheduler task_scheduler_;
  GlContextGuard context_;
  std::unique_ptr<TexturePool> texture_pool_;
  std::unique_ptr<RenderBufferPool> render_buffer_pool_;
  std::unique_ptr<RenderTargetPool> render_target_pool_;
  std::unique_ptr<BufferPool> buffer_pool_;
  std::unique_ptr<DualPeelingPool> dual_peeling_pool_;
  std::unique_ptr<AccumulationPool> accumulation_pool_;
  std::unique_ptr<BufferPool> feedback_buffer_pool_;
  std::unique_ptr<RenderTargetPool> feedback_target_pool_;
  std::array<std::shared_ptr<CopyProgram>, 3> copy_programs_;
  std::unique_ptr<ExtrudeProgram> extrude_program_;
  std::unique_ptr<ReverseVertexOrderProgram> reverse_vertex_order_program_;
  std::unique_ptr<CopyTopologyProgram> copy_topology_program_;
  std::array<std::unique_ptr<DepthOnlyProgram>, 3> depth_only_programs_;
  std::shared_ptr<ShadowMapArray> shadow_map_array_;
  std::shared_ptr<const IsotropicSampler> isotropic_sampler_;
  GlSizeLimits size_limits_;
  std::shared_ptr<void> renderer_pool_;
};

}  // namespace tolvek
