/*
 * Tests PBO, a GL buffer object built from a spec of target, usage, access and byte size.
 * map(bit_depth) returns a shared view whose data is a variant of pointers chosen by the bit depth
 * index. The buffer stays mapped until the last copy of the view is released, and the release also
 * unbinds the target. A live context comes from GlTest.
 */
#include "engine/pbo.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engine/gl_engine_error.h"
#include "support/gl_test_fixture.h"

namespace tolvek {
namespace {

class PboTest : public test::GlTest {
 protected:
  // Binds the buffer to its own target to query GL_BUFFER_MAPPED, then unbinds that target.
  static bool is_mapped(PBO& buffer) {
    buffer.bind();
    GLint mapped = GL_TRUE;
    glGetBufferParameteriv(buffer.get_spec().target, GL_BUFFER_MAPPED, &mapped);
    glBindBuffer(buffer.get_spec().target, 0);
    return mapped == GL_TRUE;
  }

  static GLint bound_buffer(GLenum binding) {
    GLint name = -1;
    glGetIntegerv(binding, &name);
    return name;
  }
};

TEST_F(PboTest, ConstructionAllocatesTheSpecsSizeAndUnbinds) {
  PBO buffer({GL_ARRAY_BUFFER, GL_STREAM_DRAW, GL_WRITE_ONLY, 96});
  // The constructor must leave the target unbound.
  EXPECT_EQ(bound_buffer(GL_ARRAY_BUFFER_BINDING), 0);
  buffer.bind();
  GLint size = 0, usage = 0;
  glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
  glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &usage);
  EXPECT_EQ(size, 96);
  EXPECT_EQ(usage, GL_STREAM_DRAW);
  EXPECT_EQ(bound_buffer(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(buffer.get_name()));
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

TEST_F(PboTest, MappingIsTypedByTheBitDepthIndex) {
  for (int bit_depth = 0; bit_depth < 3; ++bit_depth) {
    PBO buffer({GL_PIXEL_UNPACK_BUFFER, GL_STREAM_DRAW, GL_WRITE_ONLY, 64});
    const auto view = buffer.map(bit_depth);
    // The variant's alternative index equals the bit depth index. Other tests show index 1 is
    // unsigned short* and index 2 is float*.
    EXPECT_EQ(view->get_data().index(), static_cast<std::size_t>(bit_depth));
    EXPECT_EQ(view->get_size(), 64u);
    std::visit([](auto* pointer) { EXPECT_NE(pointer, nullptr); }, view->get_data());
  }
}

TEST_F(PboTest, WrittenDataReachesTheBufferWhenTheViewIsReleased) {
  PBO buffer({GL_PIXEL_UNPACK_BUFFER, GL_STREAM_DRAW, GL_WRITE_ONLY, 8 * sizeof(unsigned short)});
  {
    const auto view = buffer.map(1);
    unsigned short* data = std::get<unsigned short*>(view->get_data());
    // As unsigned short, the sequence from 65530 wraps past 65535 to 0 and 1, as the expected
    // values show.
    std::iota(data, data + 8, static_cast<unsigned short>(65530));
    EXPECT_TRUE(is_mapped(buffer));
  }
  EXPECT_FALSE(is_mapped(buffer));
  std::vector<unsigned short> stored(8);
  buffer.bind();
  // 16 bytes is the eight unsigned shorts written above.
  glGetBufferSubData(GL_PIXEL_UNPACK_BUFFER, 0, 16, stored.data());
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  EXPECT_EQ(stored, (std::vector<unsigned short>{65530, 65531, 65532, 65533, 65534, 65535, 0, 1}));
}

TEST_F(PboTest, ReadOnlyMappingShowsTheBuffersContents) {
  PBO buffer({GL_PIXEL_PACK_BUFFER, GL_STREAM_READ, GL_READ_ONLY, 3 * sizeof(float)});
  const float values[3] = {-1.5f, 0.0f, 7.25f};
  buffer.bind();
  // The data goes in through glBufferSubData before the read-only mapping is taken.
  glBufferSubData(GL_PIXEL_PACK_BUFFER, 0, sizeof values, values);
  const auto view = buffer.map(2);
  const float* data = std::get<float*>(view->get_data());
  EXPECT_EQ(data[0], -1.5f);
  EXPECT_EQ(data[2], 7.25f);
}

TEST_F(PboTest, BufferStaysMappedWhileAnyCopyOfTheViewLives) {
  PBO buffer({GL_PIXEL_PACK_BUFFER, GL_STREAM_READ, GL_READ_ONLY, 16});
  auto view = buffer.map(0);
  // The copy shares ownership of the view, so resetting the original does not unmap the buffer.
  auto copy = view;
  view.reset();
  EXPECT_TRUE(is_mapped(buffer));
  copy.reset();
  EXPECT_FALSE(is_mapped(buffer));
}

TEST_F(PboTest, ReleasingTheViewLeavesNoBufferBound) {
  PBO buffer({GL_PIXEL_PACK_BUFFER, GL_STREAM_READ, GL_READ_ONLY, 16});
  auto view = buffer.map(2);
  EXPECT_EQ(bound_buffer(GL_PIXEL_PACK_BUFFER_BINDING), static_cast<GLint>(buffer.get_name()));
  view.reset();
  EXPECT_EQ(bound_buffer(GL_PIXEL_PACK_BUFFER_BINDING), 0);
}

TEST_F(PboTest, UnsupportedFormatThrowsAndLeavesTheBufferUnmapped) {
  PBO buffer({GL_PIXEL_UNPACK_BUFFER, GL_STREAM_DRAW, GL_WRITE_ONLY, 16});
  // Depths just above and just below the valid range both throw the same error and leave no
  // mapping behind.
  for (int bit_depth : {3, -1}) {
    try {
      buffer.map(bit_depth);
      ADD_FAILURE() << "no exception for " << bit_depth;
    } catch (const GlEngineError& error) {
      EXPECT_STREQ(error.what(), "Gl error (pbo:140): Unsupported PBO format");
    }
    EXPECT_FALSE(is_mapped(buffer));
  }
}

TEST_F(PboTest, ZeroSizeBufferCannotBeMapped) {
  // A zero-size buffer makes glMapBuffer fail, and PBO reports this as PBOOutOfMemoryException.
  PBO buffer({GL_PIXEL_UNPACK_BUFFER, GL_STREAM_DRAW, GL_WRITE_ONLY, 0});
  try {
    buffer.map(0);
    FAIL() << "no exception";
  } catch (const PBOOutOfMemoryException& error) {
    EXPECT_STREQ(error.what(), "glMapBuffer() returned GL_OUT_OF_MEMORY");
  }
  EXPECT_FALSE(is_mapped(buffer));
  // The target is unbound so later tests do not find this buffer bound.
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

TEST_F(PboTest, DestroyingTheBufferDeletesItsName) {
  GLuint name = 0;
  {
    PBO buffer({GL_ELEMENT_ARRAY_BUFFER, GL_STREAM_DRAW, GL_WRITE_ONLY, 12});
    name = buffer.get_name();
    EXPECT_TRUE(glIsBuffer(name));
  }
  EXPECT_FALSE(glIsBuffer(name));
}

}  // namespace
}  // namespace tolvek
