// Capture passes with the engine's topology programs: the single-pass runner
// appends at byte offsets, the recursive one ping-pongs between its buffers,
// and the query counts what each pass wrote.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/feedback_draw.h"
#include "engine/geometry_buffers.h"
#include "engine/gl_engine.h"
#include "engine/recursive_topology_feedback_triangles.h"
#include "engine/single_pass_feedback_triangles.h"
#include "support/gl_engine_fixture.h"

namespace tolvek {
namespace {

using test::GlEngineTest;
using Vertex = std::array<float, 3>;
using Triangle = std::array<Vertex, 3>;

// Three vertices of three floats: 36 bytes. It serves both as the capture stride and as the unit
// of byte offsets.
constexpr std::uint64_t kTriangleBytes = 9 * sizeof(float);

// Copies raw bytes from offset 0 of the mapped buffer. The buffer must hold at least values.size()
// × sizeof(T) bytes.
template <class T>
void fill(PBO& buffer, const std::vector<T>& values) {
  std::shared_ptr<I1dArrayAccessor> mapped = buffer.map(0);
  std::memcpy(std::get<unsigned char*>(mapped->get_data()), values.data(),
              values.size() * sizeof(T));
}

// Reads the whole buffer as floats through its spec's target, then unbinds that target.
std::vector<float> contents(PBO& buffer) {
  std::vector<float> values(buffer.get_spec().size / sizeof(float));
  buffer.bind();
  glGetBufferSubData(buffer.get_spec().target, 0, buffer.get_spec().size, values.data());
  glBindBuffer(buffer.get_spec().target, 0);
  return values;
}

// The byte offset is turned into a float index, so it must be a multiple of 4.
Triangle triangle_at(const std::vector<float>& values, std::size_t byte_offset) {
  Triangle triangle{};
  std::memcpy(triangle.data(), values.data() + byte_offset / sizeof(float), kTriangleBytes);
  return triangle;
}

// The square's corners (0,0), (1,0), (1,1), (0,1) with indices 0 1 2 and 0 2 3 give kFirst and
// kSecond once the copy program adds a third coordinate of 1.
class FeedbackRunnersTest : public GlEngineTest {
 protected:
  // Two triangles of a unit square, as parameter-space points and indices.
  void SetUp() override {
    GlEngineTest::SetUp();
    vertices_ = acquire_vertex_buffer(engine(), 4, 2 * sizeof(float));
    fill<float>(*vertices_, {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f});
    indices_ = acquire_index_buffer(engine(), 6);
    fill<std::uint32_t>(*indices_, {0, 1, 2, 0, 2, 3});
  }
  void TearDown() override {
    // The buffers are released before GlEngineTest::TearDown runs.
    vertices_.reset();
    indices_.reset();
    glUseProgram(0);
    GlEngineTest::TearDown();
  }

  static constexpr Triangle kFirst{Vertex{0, 0, 1}, Vertex{1, 0, 1}, Vertex{1, 1, 1}};
  static constexpr Triangle kSecond{Vertex{0, 0, 1}, Vertex{1, 1, 1}, Vertex{0, 1, 1}};

  std::shared_ptr<PBO> vertices_;
  std::shared_ptr<PBO> indices_;
};

// The count starts at 99, so the 2 proves the run wrote it. Capacity is four triangles. Rasterizer
// discard must be off again after the run.
TEST_F(FeedbackRunnersTest, IndexedPassCapturesAndCountsTriangles) {
  SinglePassFeedbackTriangles runner(engine(), 4 * kTriangleBytes);
  engine().get_copy_topology_program()->bind();
  GLuint count = 99;
  std::shared_ptr<PBO> buffer = runner.run_indexed(*vertices_, *indices_, count, 0);
  EXPECT_EQ(count, 2u);
  const std::vector<float> values = contents(*buffer);
  EXPECT_EQ(triangle_at(values, 0), kFirst);
  EXPECT_EQ(triangle_at(values, kTriangleBytes), kSecond);
  EXPECT_FALSE(glIsEnabled(GL_RASTERIZER_DISCARD));
}

// The reverse program swaps the last two vertices and negates z: kFirst becomes (0,0,-1),
// (1,1,-1), (1,0,-1).
TEST_F(FeedbackRunnersTest, ArraysPassAppendsBehindTheByteOffset) {
  SinglePassFeedbackTriangles runner(engine(), 4 * kTriangleBytes);
  engine().get_copy_topology_program()->bind();
  GLuint first_count = 0;
  std::shared_ptr<PBO> buffer = runner.run_indexed(*vertices_, *indices_, first_count, 0);
  ASSERT_EQ(first_count, 2u);

  // The captured triangles fed in again as three-float vertices, reversed,
  // behind the first two.
  engine().get_reverse_vertex_order_program()->bind();
  std::shared_ptr<PBO> source = acquire_vertex_buffer(engine(), 6, 3 * sizeof(float));
  {
    std::vector<float> captured = contents(*buffer);
    // The buffer holds 36 floats, room for four triangles. Only the first 18, the two captured
    // triangles, are fed in.
    captured.resize(18);
    fill<float>(*source, captured);
  }
  GLuint count = 99;
  const std::ptrdiff_t offset = 2 * kTriangleBytes;
  // The second argument counts triangles (2 for six vertices, 1 for three in the next test), and
  // the fourth gives floats per vertex. Appending at 72 bytes returns the same buffer and leaves
  // the first two triangles intact.
  EXPECT_EQ(runner.run_arrays(*source, 2, count, 3, offset), buffer);
  EXPECT_EQ(count, 2u);
  const std::vector<float> values = contents(*buffer);
  EXPECT_EQ(triangle_at(values, 0), kFirst);
  EXPECT_EQ(triangle_at(values, kTriangleBytes), kSecond);
  EXPECT_EQ(triangle_at(values, offset),
            (Triangle{Vertex{0, 0, -1}, Vertex{1, 1, -1}, Vertex{1, 0, -1}}));
  EXPECT_EQ(triangle_at(values, offset + kTriangleBytes),
            (Triangle{Vertex{0, 0, -1}, Vertex{0, 1, -1}, Vertex{1, 1, -1}}));
}

// The count must come back as 0, not be left at 99.
TEST_F(FeedbackRunnersTest, PassThatProducesNothingCountsZero) {
  SinglePassFeedbackTriangles runner(engine(), 4 * kTriangleBytes);
  // Interior triangle: no border edge, no cut edge, so no side wall.
  std::shared_ptr<PBO> interior = acquire_vertex_buffer(engine(), 3, 3 * sizeof(float));
  fill<float>(*interior, {0.2f, 0.2f, 1.0f, 0.6f, 0.2f, 1.0f, 0.4f, 0.7f, 1.0f});
  engine().get_extrude_program()->bind();
  GLuint count = 99;
  runner.run_arrays(*interior, 1, count, 3, 0);
  EXPECT_EQ(count, 0u);
}

// Each pass reads the previous result and writes to the other buffer, so buffers 0 and 1
// alternate. 3 is the floats per captured vertex.
TEST_F(FeedbackRunnersTest, RecursivePassesAlternateBuffers) {
  RecursiveTopologyFeedbackTriangles runner(engine(), 4 * kTriangleBytes);
  engine().get_copy_topology_program()->bind();
  runner.run_first_pass(*vertices_, *indices_);
  GLuint count = 0;
  std::shared_ptr<PBO> buffer_0 = runner.get_result(count);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(triangle_at(contents(*buffer_0), 0), kFirst);

  engine().get_reverse_vertex_order_program()->bind();
  runner.run_next_pass(3);
  std::shared_ptr<PBO> buffer_1 = runner.get_result(count);
  EXPECT_NE(buffer_1, buffer_0);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(triangle_at(contents(*buffer_1), 0),
            (Triangle{Vertex{0, 0, -1}, Vertex{1, 1, -1}, Vertex{1, 0, -1}}));

  // Reversed twice: the first pass's triangles again, back in buffer 0.
  runner.run_next_pass(3);
  EXPECT_EQ(runner.get_result(count), buffer_0);
  EXPECT_EQ(count, 2u);
  const std::vector<float> values = contents(*buffer_0);
  EXPECT_EQ(triangle_at(values, 0), kFirst);
  EXPECT_EQ(triangle_at(values, kTriangleBytes), kSecond);
}

// A draw that fails half way (here at a vertex size GL refuses) must not
// leave its array enabled or its buffer bound.
TEST_F(FeedbackRunnersTest, ADrawThatFailsLeavesNoArrayEnabledOrBufferBound) {
  // The call throws std::runtime_error, and the checks that follow show that its cleanup still ran
  // on that path.
  EXPECT_THROW(draw_array_triangles(*vertices_, 1, 5), std::runtime_error);
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
  GLint array_buffer = -1;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array_buffer);
  EXPECT_EQ(array_buffer, 0);
}

// The key matches the feedback buffers' spec at four triangles. The recursive runner hands back
// its two buffers on destruction. The single-pass runner takes one of them and returns it, so the
// free count stays at 2.
TEST_F(FeedbackRunnersTest, RunnersReturnTheirObjectsToThePools) {
  const BufferSpec key{GL_ARRAY_BUFFER, GL_STREAM_COPY, GL_READ_ONLY, 4 * kTriangleBytes};
  { RecursiveTopologyFeedbackTriangles runner(engine(), key.size); }
  EXPECT_EQ(engine().get_feedback_buffer_pool().free_count(key), 2u);
  { SinglePassFeedbackTriangles runner(engine(), key.size); }
  EXPECT_EQ(engine().get_feedback_buffer_pool().free_count(key), 2u);
}

}  // namespace
}  // namespace tolvek
