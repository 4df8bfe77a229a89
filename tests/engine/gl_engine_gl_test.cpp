// The engine: its life on the render thread, its pools and the state its
// acquire operations leave.
#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "engine/geometry_buffers.h"
#include "engine/gl_engine.h"
#include "engine/pixel_format.h"
#include "engine/render_thread.h"
#include "support/gl_engine_fixture.h"
#include "support/thread_count.h"
#include "surface/host_buffer_2d_array_accessor.h"

namespace tolvek {
namespace {

using test::GlEngineTest;

// Reads one RGBA pixel as unsigned bytes from the framebuffer bound for reading, at window
// coordinates (x, y). It only gives a meaningful result after an acquire call has bound a target.
std::array<std::uint8_t, 4> read_pixel(int x, int y) {
  std::array<std::uint8_t, 4> pixel{};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return pixel;
}

// The job writes what it sees into locals captured by reference. They are checked only after
// render_thread is destroyed at the closing brace. So the test covers both the state inside the
// job and what is left on the calling thread afterwards.
TEST(GlEngineLife, MadeUsedAndDestroyedOnTheRenderThread) {
  // before is checked at the end in two ways: the job's context must differ from it, and it must
  // still be current on this thread.
  const EGLContext before = eglGetCurrentContext();
  std::thread::id job_thread;
  EGLContext job_context = EGL_NO_CONTEXT;
  GLuint shadow_texture = 0;
  int shadow_size = 0;
  int shadow_layers = 0;
  bool programs = false;
  std::array<std::uint8_t, 4> cleared{};
  {
    RenderThread render_thread;
    render_thread.execute([&](GlEngine& engine) {
      job_thread = std::this_thread::get_id();
      job_context = eglGetCurrentContext();
      std::shared_ptr<ShadowMapArray> shadows = engine.get_shadow_map_array();
      shadow_texture = shadows->get_texture();
      shadow_size = shadows->get_map_size();
      shadow_layers = shadows->get_layer_count();
      // Each getter result is tested for truth, so a null program turns programs false. The loop
      // then adds the copy and depth-only programs for depth indices 0, 1 and 2.
      programs = engine.get_extrude_program() && engine.get_reverse_vertex_order_program() &&
                 engine.get_copy_topology_program();
      for (int depth = 0; depth < 3; ++depth)
        programs =
            programs && engine.get_copy_program(depth) && engine.get_depth_only_program(depth);
      // The arguments are width 8, height 8, one texture, bit depth 0, clear on acquire, filter
      // mode 0 and wrap mode 1. target must stay alive while read_pixel runs, because the pixel is
      // read from whatever framebuffer is bound.
      std::shared_ptr<RenderTarget> target = engine.acquire_render_target(8, 8, 1, 0, true, 0, 1);
      cleared = read_pixel(3, 3);
      // The error flag belongs to the context that raised it. It is checked here, inside the job,
      // because the caller's context has its own flag.
      if (glGetError() != GL_NO_ERROR) throw std::runtime_error("GL error in the job");
    });
  }
  EXPECT_NE(job_thread, std::this_thread::get_id());
  EXPECT_NE(job_context, EGL_NO_CONTEXT);
  EXPECT_NE(job_context, before);
  EXPECT_EQ(eglGetCurrentContext(), before);
  EXPECT_NE(shadow_texture, 0u);
  EXPECT_EQ(shadow_size, 2048);
  EXPECT_EQ(shadow_layers, 12);
  EXPECT_TRUE(programs);
  // A cleared 8-bit target must read back as all zero, alpha included.
  EXPECT_EQ(cleared, (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
}

// Here the engine is built directly, without a render thread. The caller's context stays current
// while the engine lives, but after destruction no context is current. The fixture context is made
// current again at the end so that later tests find it.
TEST(GlEngineLife, LeavesTheCallersContextCurrent) {
  test::gl_test_context().make_current();
  const EGLContext before = eglGetCurrentContext();
  {
    GlEngine engine;
    EXPECT_EQ(eglGetCurrentContext(), before);
  }
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
  test::gl_test_context().make_current();
}

// The workers that copy pixel rows in parallel are the engine's to end: a
// host that unloads the deliverable right after would otherwise take their
// code from under them. Checked at once, on the thread that is still alive
// and used them, so no worker can slip away by itself meanwhile.
TEST(GlEngineLife, DestroyingItEndsTheRowCopyWorkers) {
  // The fixture context must be current before the engine is built, as in the previous test.
  test::gl_test_context().make_current();
  const int threads_before = count_running_threads();
  int threads_while_alive = 0;
  {
    GlEngine engine;
    engine.make_current();
    // The buffer is 64 pixels wide and 256 rows high, with four floats per pixel. The stride
    // passed below, 64 * 4 * sizeof(float) = 1024 bytes, is one tightly packed row.
    std::vector<float> pixels(4 * 64 * 256, 0.5f);
    const auto source = std::make_shared<HostBuffer2dArrayAccessor<float>>(
        pixels.data(), 64, 256, 64 * 4 * sizeof(float), 2);
    engine.upload_texture(source, GL_TEXTURE0, 0, 1, 0);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    // The thread count is taken after the upload, while the engine still lives. It is compared
    // with the count from before the engine existed.
    threads_while_alive = count_running_threads();
    // This pairs with make_current above and runs before the engine is destroyed at the closing
    // brace.
    engine.restore_current();
  }
  // thread_names() is streamed only when the check fails, to show which threads remain.
  EXPECT_EQ(count_running_threads(), threads_before) << thread_names();
  // A rise in thread count is required only when more than one hardware thread is reported.
  if (std::thread::hardware_concurrency() > 1) EXPECT_GT(threads_while_alive, threads_before);
  test::gl_test_context().make_current();
}

// Seven textures of one description are acquired and all released. The pool keeps six free ones
// and destroys the seventh. The next acquire returns names[5], the last one kept, so free textures
// come back last in, first out.
TEST_F(GlEngineTest, KeepsSixFreeTexturesOfOneDescription) {
  const TextureSpec key{GL_TEXTURE_2D, 0, 2, 16, 16, GL_BGRA, GL_UNSIGNED_BYTE, 0, 1};
  std::vector<GLuint> names;
  {
    std::vector<std::shared_ptr<TextureAllocationProxy>> held;
    for (int i = 0; i < 7; ++i) held.push_back(engine().get_texture_pool().acquire(key));
    for (const auto& texture : held) names.push_back(texture->get_gl_name());
    // The textures are released in index order, so names[6] is released last and is the one that
    // finds the pool full.
    for (auto& texture : held) texture.reset();
  }
  EXPECT_EQ(engine().get_texture_pool().free_count(key), 6u);
  // The seventh released was destroyed; the sixth is on top.
  EXPECT_FALSE(glIsTexture(names[6]));
  EXPECT_EQ(engine().get_texture_pool().acquire(key)->get_gl_name(), names[5]);
}

// Two targets that differ only in texture count must come from different pool keys. The
// one-texture target released at the end of its block is handed back by the last acquire, with the
// same framebuffer name.
TEST_F(GlEngineTest, RenderTargetDescriptionsDifferingInCountAreDifferentKeys) {
  GLuint one_name = 0;
  { one_name = engine().acquire_render_target(32, 16, 1, 2, false, 0, 1)->get_fbo(); }
  std::shared_ptr<RenderTarget> two = engine().acquire_render_target(32, 16, 2, 2, false, 0, 1);
  EXPECT_NE(two->get_fbo(), one_name);
  EXPECT_EQ(two->get_textures().size(), 2u);
  // The pool now holds two keys, one for one texture and one for two.
  EXPECT_EQ(engine().get_render_target_pool().keys().size(), 2u);
  EXPECT_EQ(engine().acquire_render_target(32, 16, 1, 2, false, 0, 1)->get_fbo(), one_name);
}

// The expected texture description and GL internal format of a render target for one bit depth
// index.
struct TargetCase {
  int bit_depth;
  GLenum external_format;
  GLenum external_type;
  GLint internal_format;
};

// For each bit depth, the target's key must have four-channel layout 2, and filter mode 1 and wrap
// mode 2 must be passed through unchanged. The internal format is read back from level 0 of the
// first texture.
TEST_F(GlEngineTest, RenderTargetsAreFourChannelTexturesOfTheirDepth) {
  const std::vector<TargetCase> cases = {
      {0, GL_BGRA, GL_UNSIGNED_BYTE, GL_RGBA},
      {1, GL_RGBA, GL_UNSIGNED_SHORT, GL_RGBA16},
      {2, GL_RGBA, GL_FLOAT, GL_RGBA32F},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.bit_depth);
    std::shared_ptr<RenderTarget> target =
        engine().acquire_render_target(24, 12, 1, c.bit_depth, false, 1, 2);
    const TextureSpec& key = target->get_spec().texture;
    EXPECT_EQ(key.target, GLenum{GL_TEXTURE_2D});
    EXPECT_EQ(key.channel_layout, 2);
    EXPECT_EQ(key.external_format, c.external_format);
    EXPECT_EQ(key.external_type, c.external_type);
    EXPECT_EQ(key.filter_mode, 1);
    EXPECT_EQ(key.wrap_mode, 2);
    GLint internal_format = 0;
    glBindTexture(GL_TEXTURE_2D, target->get_textures()[0]->get_gl_name());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal_format);
    // The texture is unbound after the query, so no 2D texture stays bound on the active unit.
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(internal_format, c.internal_format);
  }
}

// The first target is cleared on acquire, painted red and released. A second acquire with clear
// set to false gets the same framebuffer back: still red, bound, with an 8 by 8 viewport. A third
// acquire with clear set to true reads zero again.
TEST_F(GlEngineTest, RenderTargetIsClearedOnlyWhenAsked) {
  GLuint framebuffer = 0;
  {
    std::shared_ptr<RenderTarget> target = engine().acquire_render_target(8, 8, 1, 0, true, 0, 1);
    framebuffer = target->get_fbo();
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  {
    std::shared_ptr<RenderTarget> kept = engine().acquire_render_target(8, 8, 1, 0, false, 0, 1);
    // ASSERT stops the test here, so the later checks never run against a different framebuffer.
    ASSERT_EQ(kept->get_fbo(), framebuffer);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), framebuffer);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 8);
    EXPECT_EQ(viewport[3], 8);
    EXPECT_EQ(read_pixel(4, 4), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
  }
  std::shared_ptr<RenderTarget> cleared = engine().acquire_render_target(8, 8, 1, 0, true, 0, 1);
  EXPECT_EQ(read_pixel(4, 4), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
}

// The unpack alignment of 4 and the disabled depth test set here are states that
// acquire_render_buffer must change. Afterwards the test expects alignment 1, depth test on, clear
// alpha 0, texture environment mode GL_REPLACE, and the sample count of 4 passed in.
TEST_F(GlEngineTest, RenderBufferIsBoundClearedAndReadyForDrawing) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glDisable(GL_DEPTH_TEST);
  std::shared_ptr<RenderBuffer> buffer = engine().acquire_render_buffer(40, 30, 4, 0);
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), buffer->get_fbo());
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 40);
  EXPECT_EQ(viewport[3], 30);
  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 1);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  // clear_colour is pre-filled with ones, so a query that writes nothing fails the alpha check.
  GLfloat clear_colour[4] = {1, 1, 1, 1};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear_colour);
  EXPECT_EQ(clear_colour[3], 0.0f);
  GLint env_mode = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env_mode);
  EXPECT_EQ(env_mode, GL_REPLACE);
  EXPECT_EQ(buffer->get_sample_count(), 4);
}

// An index buffer of 30 indices is 120 bytes, which is 4 bytes each. A vertex buffer of 10
// vertices of 56 bytes is 560 bytes.
TEST_F(GlEngineTest, GeometryBuffersHaveTheirDescriptions) {
  std::shared_ptr<PBO> indices = acquire_index_buffer(engine(), 30);
  std::shared_ptr<PBO> vertices = acquire_vertex_buffer(engine(), 10, 56);
  EXPECT_EQ(indices->get_spec().target, GLenum{GL_ELEMENT_ARRAY_BUFFER});
  EXPECT_EQ(indices->get_spec().usage, GLenum{GL_STREAM_DRAW});
  EXPECT_EQ(indices->get_spec().access, GLenum{GL_WRITE_ONLY});
  EXPECT_EQ(indices->get_spec().size, 120u);
  EXPECT_EQ(vertices->get_spec().target, GLenum{GL_ARRAY_BUFFER});
  EXPECT_EQ(vertices->get_spec().size, 560u);
}

// The acquired objects are temporaries and go back to the pool at the end of each statement. Only
// raw pointers are kept, and they are compared, never dereferenced. The next acquire of the same
// size must return the same objects.
TEST_F(GlEngineTest, DualPeelingAndAccumulationBuffersArePooled) {
  DualPeelingRenderBuffers* peeling = nullptr;
  AccumulationBuffer* accumulation = nullptr;
  {
    peeling = engine().acquire_dual_peeling_buffers(16, 16, 1).get();
    accumulation = engine().acquire_accumulation_buffer(16, 16).get();
  }
  EXPECT_EQ(engine().acquire_dual_peeling_buffers(16, 16, 1).get(), peeling);
  EXPECT_EQ(engine().acquire_accumulation_buffer(16, 16).get(), accumulation);
}

}  // namespace
}  // namespace tolvek
