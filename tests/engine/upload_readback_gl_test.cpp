// Host pixels up into pooled textures and rendered frames back through
// pooled pack buffers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/gl_engine.h"
#include "engine/pbo_cleanup.h"
#include "engine/pixel_format.h"
#include "engine/readback.h"
#include "engine/render_thread.h"
#include "engine/upload_visitor.h"
#include "support/gl_engine_fixture.h"

namespace tolvek {
namespace {

using test::GlEngineTest;

// Host-side pixels of any depth and layout with a chosen row pitch; the
// bytes between a row's pixels and the next row hold a marker that must
// never reach the texture.
class HostImage final : public I2dArrayAccessor {
 public:
  // The buffer is pitch times height plus 16 spare bytes, all preset to 0xEE. Only the first width
  // times pixel-size bytes of each row are overwritten afterwards, so the gap past a shorter row
  // and the tail keep the marker.
  HostImage(int bit_depth, int layout, std::uint64_t width, std::uint64_t height,
            std::uint64_t pitch)
      : bit_depth_(bit_depth),
        layout_(layout),
        width_(width),
        height_(height),
        pitch_(pitch),
        bytes_(pitch * height + 16, 0xEE) {
    const std::uint64_t row_bytes = width * get_pixel_size(bit_depth, layout);
    // The pattern row*31 + byte*7 + 1, truncated to a byte, makes neighbouring bytes and rows
    // differ: row 1, byte 2 gets 31 + 14 + 1 = 46.
    for (std::uint64_t row = 0; row < height; ++row)
      for (std::uint64_t byte = 0; byte < row_bytes; ++byte)
        bytes_[row * pitch + byte] = static_cast<unsigned char>(row * 31 + byte * 7 + 1);
    // Float pixels must be finite numbers to survive the trip unchanged.
    if (bit_depth == 2) {
      // Depth 2 rewrites the same bytes as four-byte floats, so row 1, float 2 holds 0.25 + 0.25 =
      // 0.5.
      for (std::uint64_t row = 0; row < height; ++row)
        for (std::uint64_t i = 0; i < row_bytes / 4; ++i) {
          const float value = static_cast<float>(row) * 0.25f + static_cast<float>(i) * 0.125f;
          std::memcpy(&bytes_[row * pitch + i * 4], &value, 4);
        }
    }
  }

  PixelPointer get_data() const override {
    // The const_cast lets a const accessor hand out the mutable pointer types the variant holds.
    // The alternative follows the bit depth: 0 gives bytes, 1 gives 16-bit words and any other
    // depth gives floats.
    unsigned char* data = const_cast<unsigned char*>(bytes_.data());
    switch (bit_depth_) {
      case 0:
        return data;
      case 1:
        return reinterpret_cast<unsigned short*>(data);
      default:
        return reinterpret_cast<float*>(data);
    }
  }
  std::uint64_t get_width() const override { return width_; }
  std::uint64_t get_height() const override { return height_; }
  std::uint64_t get_row_pitch() const override { return pitch_; }
  int get_channel_layout() const override { return layout_; }

  // The pixels of one row, without what lies beyond them in the pitch.
  std::vector<unsigned char> row(std::uint64_t index) const {
    const std::uint64_t row_bytes = width_ * get_pixel_size(bit_depth_, layout_);
    // One row's bytes are copied starting at index times pitch, and the caller must keep index
    // below the height. The marker bytes past the row are left out, so a comparison against this
    // row fails if padding leaks into an upload.
    return {bytes_.begin() + index * pitch_, bytes_.begin() + index * pitch_ + row_bytes};
  }

 private:
  int bit_depth_;
  int layout_;
  std::uint64_t width_;
  std::uint64_t height_;
  std::uint64_t pitch_;
  std::vector<unsigned char> bytes_;
};

// One upload scenario, with the row length and buffer size the engine is expected to derive from
// the pitch and the pixel size.
struct UploadCase {
  int bit_depth;
  int layout;
  std::uint64_t width;
  std::uint64_t height;
  std::uint64_t pitch;
  std::uint64_t row_length;   // pixels per buffer row
  std::uint64_t buffer_size;  // bytes
};

std::string describe(const UploadCase& c) {
  return "depth " + std::to_string(c.bit_depth) + " layout " + std::to_string(c.layout) +
         " width " + std::to_string(c.width) + " pitch " + std::to_string(c.pitch);
}

// The cases mix all three depths and layouts, pitches with padding, a pitch that is not a whole
// number of pixels and odd byte counts. In the 18-byte case the expected buffer is 24 bytes per
// row, sized from the row length rather than from the pitch.
const std::vector<UploadCase> kUploadCases = {
    {0, 2, 300, 3, 1280, 320, 1280 * 3}, {1, 0, 7, 5, 16, 8, 16 * 5},
    {0, 2, 4, 3, 18, 6, 24 * 3},  // 18 bytes: 4 whole pixels and 2 bytes over
    {0, 0, 5, 4, 5, 5, 5 * 4},    // rows of an odd byte count
    {0, 1, 3, 2, 12, 4, 12 * 2},         {1, 2, 9, 4, 80, 10, 80 * 4},
    {1, 1, 5, 3, 30, 5, 30 * 3},         {2, 0, 6, 2, 32, 8, 32 * 2},
    {2, 1, 5, 3, 64, 5 + 4, 12 * 9 * 3}, {2, 2, 17, 4, 17 * 16, 17, 17 * 16 * 4},
};

// Reads a 2D texture back in its upload format, rows tightly packed.
std::vector<unsigned char> texture_bytes(GLuint texture, const UploadCase& c) {
  std::vector<unsigned char> bytes(c.width * c.height * get_pixel_size(c.bit_depth, c.layout));
  glBindTexture(GL_TEXTURE_2D, texture);
  // Pack alignment 1 makes GL write the rows back to back, matching the width-times-pixel-size
  // slices the comparison takes. It is reset to 4, GL's default, so later reads are unaffected.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, get_external_format(c.bit_depth, c.layout),
                get_external_type(c.bit_depth), bytes.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, 0);
  return bytes;
}

TEST_F(GlEngineTest, UploadKeepsTheSourceRowLengthAndEveryPixel) {
  for (const UploadCase& c : kUploadCases) {
    SCOPED_TRACE(describe(c));
    auto source = std::make_shared<HostImage>(c.bit_depth, c.layout, c.width, c.height, c.pitch);
    const std::uint64_t pixel_size = get_pixel_size(c.bit_depth, c.layout);
    // The pure helpers are checked first, so a wrong row length or buffer size shows up apart from
    // the GL round trip.
    EXPECT_EQ(upload_row_length(c.pitch, pixel_size), c.row_length);
    const BufferSpec key = upload_buffer_key(*source, c.bit_depth);
    EXPECT_EQ(key.size, c.buffer_size);
    EXPECT_EQ(key.target, GLenum{GL_PIXEL_UNPACK_BUFFER});
    EXPECT_EQ(key.usage, GLenum{GL_STREAM_DRAW});
    EXPECT_EQ(key.access, GLenum{GL_WRITE_ONLY});

    std::shared_ptr<ITextureObject> texture = engine().upload_texture(source, GL_TEXTURE0, 0, 1, 0);
    EXPECT_EQ(texture->get_width(), static_cast<int>(c.width));
    EXPECT_EQ(texture->get_height(), static_cast<int>(c.height));
    EXPECT_EQ(texture->get_bit_depth(), c.bit_depth);
    // The buffer went back to its pool, unmapped and unbound.
    EXPECT_EQ(engine().get_buffer_pool().free_count(key), 1u);
    // Starting at -1 shows that the query really wrote a value; 0 means the unpack target was left
    // unbound.
    GLint unpack = -1;
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpack);
    EXPECT_EQ(unpack, 0);

    const std::vector<unsigned char> stored = texture_bytes(texture->get_gl_name(), c);
    const std::uint64_t row_bytes = c.width * pixel_size;
    // Each stored row is compared with the source row minus its padding, so a marker byte or a
    // shifted row start fails the case and reports its row number.
    for (std::uint64_t row = 0; row < c.height; ++row) {
      const std::vector<unsigned char> expected = source->row(row);
      EXPECT_EQ(std::vector<unsigned char>(stored.begin() + row * row_bytes,
                                           stored.begin() + (row + 1) * row_bytes),
                expected)
          << "row " << row;
    }
  }
}

// An image without pixels: nothing to copy and nothing to upload, and no
// mapping of an empty buffer that would read as running out of memory.
TEST_F(GlEngineTest, EmptyImageUploadsNothingAndSucceeds) {
  struct EmptyCase {
    const char* name;
    std::uint64_t width;
    std::uint64_t height;
    std::uint64_t pitch;
  };
  // Each case leaves at least one dimension at zero. With zero pitch, the HostImage buffer is only
  // the 16 spare bytes.
  const EmptyCase cases[] = {{"zero width", 0, 3, 16},
                             {"zero height", 4, 0, 16},
                             {"zero pitch", 1, 3, 0},
                             {"nothing at all", 0, 0, 0}};
  for (const EmptyCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int bit_depth = 0; bit_depth < 3; ++bit_depth) {
      SCOPED_TRACE(bit_depth);
      auto source = std::make_shared<HostImage>(bit_depth, 2, c.width, c.height, c.pitch);
      std::shared_ptr<ITextureObject> texture;
      // ASSERT_NO_THROW ends the case early because texture would stay null after a throw.
      ASSERT_NO_THROW(texture = engine().upload_texture(source, GL_TEXTURE0, 0, 1, 0));
      EXPECT_EQ(texture->get_width(), static_cast<int>(c.width));
      EXPECT_EQ(texture->get_height(), static_cast<int>(c.height));
      EXPECT_EQ(texture->get_bit_depth(), bit_depth);
      GLint unpack = -1;
      glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpack);
      EXPECT_EQ(unpack, 0);
      // glGetError also catches a GL error raised inside the upload path, checked once per depth.
      EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    }
  }
}

TEST_F(GlEngineTest, UploadedTextureStaysBoundOnItsUnit) {
  auto source = std::make_shared<HostImage>(0, 2, 4, 4, 16);
  std::shared_ptr<ITextureObject> texture = engine().upload_texture(source, GL_TEXTURE2, 0, 1, 0);
  // The binding query reads the active unit, so unit 2 is selected first. The binding and the
  // active unit are both reset afterwards so later tests start from unit 0.
  glActiveTexture(GL_TEXTURE2);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), texture->get_gl_name());
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
}

TEST_F(GlEngineTest, CrossImageUploadsAsACubeMap) {
  // A horizontal cross of 8 x 6 pixels: faces of 2 x 2.
  auto source = std::make_shared<HostImage>(0, 2, 8, 6, 32);
  std::shared_ptr<ITextureObject> texture = engine().upload_texture(source, GL_TEXTURE0, 1, 1, 1);
  glBindTexture(GL_TEXTURE_CUBE_MAP, texture->get_gl_name());
  // Room for one 2 x 2 face read back as four-byte BGRA pixels.
  std::vector<unsigned char> face(2 * 2 * 4);
  // Face -Y starts at column 2, row 4.
  glGetTexImage(GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, 0, GL_BGRA, GL_UNSIGNED_BYTE, face.data());
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  // Face row r is source row 4 + r at columns 2 and 3, which are bytes 8 to 15 of that row at four
  // bytes per pixel.
  for (int row = 0; row < 2; ++row) {
    const std::vector<unsigned char> source_row = source->row(4 + row);
    EXPECT_EQ(std::vector<unsigned char>(face.begin() + row * 8, face.begin() + row * 8 + 8),
              std::vector<unsigned char>(source_row.begin() + 8, source_row.begin() + 16));
  }
}

// Copies a texture into the first colour texture of a target.
void copy_into(GLuint texture, RenderTarget& target) {
  // A temporary read framebuffer wraps the source texture so that a blit can copy it into the
  // target's framebuffer at the target's size with nearest filtering. The texture must be at least
  // that large. Binding GL_FRAMEBUFFER_EXT to 0 clears both the read and draw bindings before the
  // temporary framebuffer is deleted.
  GLuint framebuffer = 0;
  glGenFramebuffersEXT(1, &framebuffer);
  glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, framebuffer);
  glFramebufferTexture2DEXT(GL_READ_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                            texture, 0);
  glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, target.get_fbo());
  const auto width = static_cast<GLint>(target.get_width());
  const auto height = static_cast<GLint>(target.get_height());
  glBlitFramebufferEXT(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glDeleteFramebuffersEXT(1, &framebuffer);
}

TEST_F(GlEngineTest, FramesComeBackAsTheyWentUpPerDepth) {
  for (int bit_depth = 0; bit_depth < 3; ++bit_depth) {
    SCOPED_TRACE(bit_depth);
    const std::uint64_t width = 13;
    const std::uint64_t height = 5;
    const std::uint64_t bytes_per_pixel = get_bytes_per_pixel(bit_depth);
    // Each row carries 8 extra bytes of pitch, so a tightly packed readback that matches the
    // source rows shows the padding was dropped on upload.
    auto source =
        std::make_shared<HostImage>(bit_depth, 2, width, height, width * bytes_per_pixel + 8);
    std::shared_ptr<I2dArrayAccessor> result;
    {
      std::shared_ptr<ITextureObject> texture =
          engine().upload_texture(source, GL_TEXTURE0, 0, 1, 0);
      std::shared_ptr<RenderTarget> target = engine().acquire_render_target(
          static_cast<int>(width), static_cast<int>(height), 1, bit_depth, true, 0, 1);
      copy_into(texture->get_gl_name(), *target);
      std::shared_ptr<PBO> buffer = read_back_render_target(engine(), *target);
      // The pack buffer is sized from the frame alone: 13 x 5 pixels times the depth's bytes per
      // pixel, with no padding.
      EXPECT_EQ(buffer->get_spec().size, width * height * bytes_per_pixel);
      EXPECT_EQ(buffer->get_spec().target, GLenum{GL_PIXEL_PACK_BUFFER});
      EXPECT_EQ(buffer->get_spec().usage, GLenum{GL_STREAM_READ});
      EXPECT_EQ(buffer->get_spec().access, GLenum{GL_READ_ONLY});
      result = wrap_readback_pbo(buffer, width, height, bit_depth);
    }
    // The expected pointer alternative index equals the bit depth.
    EXPECT_EQ(result->get_data().index(), static_cast<std::size_t>(bit_depth));
    EXPECT_EQ(result->get_width(), width);
    EXPECT_EQ(result->get_height(), height);
    EXPECT_EQ(result->get_row_pitch(), width * bytes_per_pixel);
    EXPECT_EQ(result->get_channel_layout(), 2);
    // std::visit turns whichever pointer type the variant holds into a byte pointer for the row
    // comparison.
    const auto* bytes =
        std::visit([](auto* data) { return reinterpret_cast<const unsigned char*>(data); },
                   result->get_data());
    for (std::uint64_t row = 0; row < height; ++row) {
      const std::uint64_t pitch = result->get_row_pitch();
      EXPECT_EQ(std::vector<unsigned char>(bytes + row * pitch, bytes + (row + 1) * pitch),
                source->row(row))
          << "row " << row;
    }
    // Releasing result here drops the last reference the test holds before the next depth starts.
    result.reset();
  }
}

TEST_F(GlEngineTest, ReadBackStartsWithTheBottomRow) {
  std::shared_ptr<RenderTarget> target = engine().acquire_render_target(4, 6, 1, 0, true, 0, 1);
  // The scissor limits the red clear to the lowest two of six rows in GL's bottom-up coordinates.
  // If readback flipped the rows, red would land in rows 4 and 5 instead.
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 4, 2);
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  std::shared_ptr<I2dArrayAccessor> result =
      wrap_readback_pbo(read_back_render_target(engine(), *target), 4, 6, 0);
  const unsigned char* bytes = std::get<unsigned char*>(result->get_data());
  // Bytes in the host's order as GL_BGRA gives them: blue, green, red, alpha.
  const std::vector<unsigned char> red{0, 0, 255, 255};
  const std::vector<unsigned char> clear{0, 0, 0, 0};
  for (int row = 0; row < 6; ++row) {
    // Each row is 4 pixels of 4 bytes, so row r starts at byte 16 r; only its first pixel is
    // checked.
    EXPECT_EQ(std::vector<unsigned char>(bytes + row * 16, bytes + row * 16 + 4),
              row < 2 ? red : clear)
        << "row " << row;
  }
}

TEST_F(GlEngineTest, FloatTargetReadsBackWithItsPitch) {
  std::shared_ptr<RenderTarget> target = engine().acquire_render_target(640, 480, 1, 2, true, 0, 1);
  std::shared_ptr<PBO> buffer = read_back_render_target(engine(), *target);
  // At depth 2 a pixel takes 16 bytes, so the buffer is 640 x 480 x 16 and each row 640 x 16 =
  // 10240 bytes.
  EXPECT_EQ(buffer->get_spec().size, 640u * 480u * 16u);
  std::shared_ptr<I2dArrayAccessor> result = wrap_readback_pbo(buffer, 640, 480, 2);
  EXPECT_EQ(result->get_row_pitch(), 10240u);
  EXPECT_EQ(result->get_channel_layout(), 2);
  EXPECT_EQ(result->get_data().index(), 2u);
}

GLint mapped_state(GLuint buffer) {
  // The buffer is bound to the pack target only for the query and then unbound, so the pack
  // binding the caller reads next is still 0.
  glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
  GLint mapped = -1;
  glGetBufferParameteriv(GL_PIXEL_PACK_BUFFER, GL_BUFFER_MAPPED, &mapped);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  return mapped;
}

// The frame's two jobs as the render path posts them: render and read back,
// then, after the host thread copied the pixels, the clean-up.
TEST(ReadBackResult, CleanUpReturnsTheBufferUnmappedToItsPool) {
  // All GL work runs as jobs on the render thread, while host-side reads of result happen between
  // jobs on the test thread.
  RenderThread render_thread;
  std::shared_ptr<I2dArrayAccessor> result;
  GLuint buffer_name = 0;
  BufferSpec key{};
  render_thread.execute([&](GlEngine& engine) {
    std::shared_ptr<RenderTarget> target = engine.acquire_render_target(3, 2, 1, 0, false, 0, 1);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::shared_ptr<PBO> buffer = read_back_render_target(engine, *target);
    buffer_name = buffer->get_name();
    key = buffer->get_spec();
    // result keeps the buffer reachable after the job returns, when target and buffer go out of
    // scope.
    result = wrap_readback_pbo(buffer, 3, 2, 0);
  });

  const unsigned char* bytes = std::get<unsigned char*>(result->get_data());
  // The first pixel of the green clear in BGRA byte order: blue 0, green 255, red 0, alpha 255.
  EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 4),
            (std::vector<unsigned char>{0, 255, 0, 255}));

  // The clean-up job takes result by address and clears it, as the null check that follows shows.
  render_thread.execute(PBOCleanUp(&result));
  EXPECT_EQ(result, nullptr);

  std::size_t free_buffers = 0;
  GLint mapped = -1;
  GLint pack_binding = -1;
  GLuint reused = 0;
  render_thread.execute([&](GlEngine& engine) {
    free_buffers = engine.get_buffer_pool().free_count(key);
    mapped = mapped_state(buffer_name);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &pack_binding);
    // Acquiring with the same spec returns the very buffer the clean-up freed, showing it went
    // back to the pool and was not deleted.
    reused = engine.acquire_buffer(key)->get_name();
  });
  EXPECT_EQ(free_buffers, 1u);
  EXPECT_EQ(mapped, GL_FALSE);
  EXPECT_EQ(pack_binding, 0);
  EXPECT_EQ(reused, buffer_name);
}

}  // namespace
}  // namespace tolvek
