/*
 * Drives the topology shader programs through transform feedback and checks the triangles they
 * emit. run binds a program, draws triangles whose vertices are (u, v, tag) and unpacks the
 * captured floats into triangles. sorted and expect_strip compare extruded strips, where GL may
 * store the second triangle of a strip starting at a different vertex. The copy, reverse and
 * extrude tests each supply hand-made input triangles and spell out the exact output expected.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/topology_programs.h"
#include "support/feedback_capture.h"
#include "support/gl_test_fixture.h"

namespace tolvek {
namespace {

using Vertex = std::array<float, 3>;
using Triangle = std::array<Vertex, 3>;

// Feeds parameter-space triangles (u, v, tag) through the bound program and
// returns the captured triangles.
std::vector<Triangle> run(GLSLProgram& program, const std::vector<float>& triangles,
                          std::size_t max_triangles_out, GLuint* primitives = nullptr) {
  program.bind();
  // Room is reserved for nine floats per triangle, three vertices of three components each.
  // capture.primitives reports how many triangles GL actually wrote, which can be fewer, for
  // example zero for an extrude input that makes no strip.
  const test::Capture capture = test::capture_feedback(
      GL_TRIANGLES, max_triangles_out * 9, [&] { test::draw_vertices(GL_TRIANGLES, triangles); });
  if (primitives != nullptr) *primitives = capture.primitives;
  std::vector<Triangle> result(capture.primitives);
  for (std::size_t t = 0; t < result.size(); ++t) {
    for (std::size_t v = 0; v < 3; ++v) {
      for (std::size_t c = 0; c < 3; ++c) {
        // Floats are laid out triangle by triangle, then vertex, then component, so the v of
        // triangle 1's second vertex is values[9 + 3 + 1], that is values[13].
        result[t][v][c] = capture.values[t * 9 + v * 3 + c];
      }
    }
  }
  return result;
}

std::vector<Vertex> sorted(Triangle triangle) {
  std::vector<Vertex> vertices(triangle.begin(), triangle.end());
  // Ordering the vertices lexicographically makes the comparison ignore which vertex a triangle
  // starts with and which way it winds.
  std::sort(vertices.begin(), vertices.end());
  return vertices;
}

// A strip (b, +tag), (a, +tag), (b, -tag), (a, -tag) comes back as its two
// triangles: the first in strip order, the second with the winding GL keeps.
void expect_strip(const Triangle& first, const Triangle& second, Vertex a, Vertex b, float tag) {
  const Vertex b_front = {b[0], b[1], tag}, a_front = {a[0], a[1], tag};
  const Vertex b_back = {b[0], b[1], -tag}, a_back = {a[0], a[1], -tag};
  EXPECT_EQ(first, (Triangle{b_front, a_front, b_back}));
  // The first triangle must match vertex for vertex; only the second is reduced to its vertex set,
  // so either stored order of it passes.
  EXPECT_EQ(sorted(second), sorted(Triangle{a_front, b_back, a_back}));
}

using TopologyPrograms = test::GlTest;

TEST_F(TopologyPrograms, CopyTagsEveryVertexFront) {
  CopyTopologyProgram program;
  // Input tags 7, 0 and -2 all come back as 1, so the tag is overwritten rather than passed
  // through.
  const auto out = run(program, {0.1f, 0.2f, 7.0f, 0.5f, 0.2f, 0.0f, 0.3f, 0.9f, -2.0f}, 1);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], (Triangle{Vertex{0.1f, 0.2f, 1.0f}, Vertex{0.5f, 0.2f, 1.0f},
                              Vertex{0.3f, 0.9f, 1.0f}}));
}

TEST_F(TopologyPrograms, ReverseSwapsWindingAndNegatesTags) {
  ReverseVertexOrderProgram program;
  const auto out = run(program,
                       {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.2f, 0.2f, -1.0f,
                        0.4f, 0.2f, -1.0f, 0.2f, 0.6f, -1.0f},
                       2);
  ASSERT_EQ(out.size(), 2u);
  // The first input (0,0), (1,0), (0,1) returns in vertex order 0, 2, 1 with tag 1 turned into -1;
  // the second input's tags of -1 become 1.
  EXPECT_EQ(out[0], (Triangle{Vertex{0, 0, -1}, Vertex{0, 1, -1}, Vertex{1, 0, -1}}));
  EXPECT_EQ(out[1],
            (Triangle{Vertex{0.2f, 0.2f, 1}, Vertex{0.2f, 0.6f, 1}, Vertex{0.4f, 0.2f, 1}}));
}

TEST_F(TopologyPrograms, ExtrudeBuildsOneStripPerBorderOrCutEdge) {
  const Vertex west_a = {0.0f, 0.2f, 0.0f}, west_b = {0.0f, 0.6f, 0.0f};
  const Vertex cut_a = {0.2f, 0.2f, 2.0f}, cut_b = {0.6f, 0.3f, 2.0f};
  const Vertex corner = {0.0f, 1.0f, 0.0f}, left = {0.0f, 0.5f, 0.0f}, bottom = {0.5f, 1.0f, 0.0f};
  const Vertex border_cut_a = {1.0f, 0.2f, 2.0f}, border_cut_b = {1.0f, 0.7f, 2.0f};
  // Across the table, an edge on u = 0 gives tag 3, on v = 1 tag 6, on u = 1 tag 4 and on v = 0
  // tag 5. An interior edge whose ends both carry tag 2 gives tag 1, a border edge keeps its
  // border tag even when its ends are tagged 2, and an edge with only one tagged end gives
  // nothing.
  const struct {
    const char* name;
    std::vector<float> triangle;
    struct Strip {
      Vertex a, b;
      float tag;
    };
    // Strips are listed in emission order; an empty list means the triangle yields no primitives
    // at all.
    std::vector<Strip> strips;
  } cases[] = {
      {"west border",
       {0.0f, 0.2f, 0.0f, 0.0f, 0.6f, 0.0f, 0.5f, 0.4f, 0.0f},
       {{west_a, west_b, 3.0f}}},
      {"interior cut",
       {0.2f, 0.2f, 2.0f, 0.6f, 0.3f, 2.0f, 0.4f, 0.6f, 0.0f},
       {{cut_a, cut_b, 1.0f}}},
      {"corner: west and south",
       {0.0f, 1.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f, 1.0f, 0.0f},
       {{corner, left, 3.0f}, {bottom, corner, 6.0f}}},
      {"east border beats cut",
       {1.0f, 0.2f, 2.0f, 1.0f, 0.7f, 2.0f, 0.5f, 0.5f, 0.0f},
       {{border_cut_a, border_cut_b, 4.0f}}},
      {"north border",
       {0.7f, 0.0f, 0.0f, 0.2f, 0.0f, 0.0f, 0.4f, 0.5f, 0.0f},
       {{Vertex{0.7f, 0.0f, 0.0f}, Vertex{0.2f, 0.0f, 0.0f}, 5.0f}}},
      {"interior, one end cut", {0.2f, 0.2f, 0.0f, 0.6f, 0.3f, 2.0f, 0.4f, 0.6f, 0.0f}, {}},
  };
  ExtrudeProgram program;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GLuint primitives = 0;
    // Six triangles of room allow up to three strips, more than any case needs. primitives is read
    // separately because out holds only what was written.
    const auto out = run(program, c.triangle, 6, &primitives);
    // Each strip is two triangles, so the corner case must produce exactly four and the
    // one-end-cut case none.
    ASSERT_EQ(primitives, 2 * c.strips.size());
    for (std::size_t s = 0; s < c.strips.size(); ++s) {
      expect_strip(out[2 * s], out[2 * s + 1], c.strips[s].a, c.strips[s].b, c.strips[s].tag);
    }
  }
}

}  // namespace
}  // namespace tolvek
