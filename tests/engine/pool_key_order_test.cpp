/*
 * Checks the strict ordering that pool keys use: TextureSpec, RenderTargetSpec, RenderBufferSpec,
 * BufferSpec and DualPeelingKey each get a table of cases built on one base value. expect_order
 * makes two copies of the base for each case, lets the case's lambda make them differ, and
 * requires that the first sorts strictly before the second and that the two are unequal. Each
 * table lists fields in the order the test name gives, so the table records which field decides
 * first. The base is also checked against itself for irreflexivity and equality.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/buffer_description.h"
#include "engine/dual_peeling_render_buffers.h"
#include "engine/render_buffer_description.h"
#include "engine/render_target_description.h"
#include "engine/texture_description.h"

namespace {

// Each case changes one field of b so that b sorts after a, and changes every
// field that comes later in the comparison order the other way: the changed
// field alone must decide.
template <class Key>
struct OrderCase {
  // Printed with any failed expectation, so a broken case is identified by its field.
  std::string field;
  // Receives two copies of the base: it raises the deciding field in later and, where listed,
  // pushes later-compared fields the other way in earlier, so a comparison that looked at those
  // first would put earlier after later.
  std::function<void(Key& earlier, Key& later)> differ;
};

// Works for any Key that has both operator< and operator==; every key type tested here needs both.
template <class Key>
void expect_order(const Key& base, const std::vector<OrderCase<Key>>& cases) {
  for (const OrderCase<Key>& c : cases) {
    // Fresh copies for each case, so the edits of one case never reach the next.
    Key a = base;
    Key b = base;
    c.differ(a, b);
    EXPECT_TRUE(a < b) << c.field;
    // Checking b < a as well rules out an operator< that returns true both ways, which would break
    // the strict weak ordering a sorted container needs.
    EXPECT_FALSE(b < a) << c.field;
    // The keys differ in the deciding field, so operator== must look at that field just as
    // operator< does.
    EXPECT_FALSE(a == b) << c.field;
  }
  // A strict weak ordering requires that no key sorts before itself.
  EXPECT_FALSE(base < base);
  EXPECT_TRUE(base == base);
}

// Base for the texture table and, nested in RenderTargetSpec, for the render target table; every
// case edits copies, never this value.
const TextureSpec kTexture{GL_TEXTURE_2D, 1, 1, 100, 100, GL_RGB, GL_UNSIGNED_SHORT, 1, 1};

TEST(PoolKeyOrder, TextureSpecComparesSizeFirstThenFormatsThenModes) {
  expect_order<TextureSpec>(kTexture, {
                                          {"width",
                                           [](auto& a, auto& b) {
                                             // Example: b's width of 101 against a's 100 must win,
                                             // although a's height of 200 beats b's 100 and a's
                                             // wrap mode is also set to 2.
                                             b.width = 101;
                                             a.height = 200;
                                             a.wrap_mode = 2;
                                           }},
                                          {"height",
                                           [](auto& a, auto& b) {
                                             b.height = 101;
                                             // Only the external type is pushed the other way
                                             // here, so this case shows that height outranks
                                             // external type.
                                             a.external_type = GL_FLOAT;
                                           }},
                                          {"external type",
                                           [](auto& a, auto& b) {
                                             // b sorts after a only because GL_FLOAT's enum value
                                             // exceeds GL_UNSIGNED_SHORT's, so the comparison
                                             // works on raw enum values.
                                             b.external_type = GL_FLOAT;
                                             a.external_format = GL_LUMINANCE;
                                             a.bit_depth = 2;
                                           }},
                                          {"external format",
                                           [](auto& a, auto& b) {
                                             // GL_LUMINANCE must compare above GL_RGB; external
                                             // format ranks after external type but before bit
                                             // depth.
                                             b.external_format = GL_LUMINANCE;
                                             a.bit_depth = 2;
                                           }},
                                          {"bit depth",
                                           [](auto& a, auto& b) {
                                             b.bit_depth = 2;
                                             a.channel_layout = 2;
                                           }},
                                          {"channel layout",
                                           [](auto& a, auto& b) {
                                             b.channel_layout = 2;
                                             // GL_TEXTURE_CUBE_MAP must compare above
                                             // GL_TEXTURE_2D as a raw enum.
                                             a.target = GL_TEXTURE_CUBE_MAP;
                                           }},
                                          {"target",
                                           [](auto& a, auto& b) {
                                             b.target = GL_TEXTURE_CUBE_MAP;
                                             a.filter_mode = 2;
                                           }},
                                          {"filter",
                                           [](auto& a, auto& b) {
                                             b.filter_mode = 2;
                                             a.wrap_mode = 2;
                                           }},
                                          {"wrap", [](auto&, auto& b) { b.wrap_mode = 2; }},
                                      });
}

TEST(PoolKeyOrder, RenderTargetSpecComparesTheCountFirst) {
  // One texture of the shared base; the count comes before every field of the nested texture.
  const RenderTargetSpec base{kTexture, 1};
  expect_order<RenderTargetSpec>(base,
                                 {
                                     {"count",
                                      [](auto& a, auto& b) {
                                        b.texture_count = 2;
                                        // a's texture width of 500 against b's 100 must not
                                        // outweigh b's count of 2 against a's 1.
                                        a.texture.width = 500;
                                      }},
                                     {"texture", [](auto&, auto& b) { b.texture.width = 500; }},
                                 });
}

TEST(PoolKeyOrder, RenderBufferSpecComparesSizeThenDepthThenSamples) {
  const RenderBufferSpec base{100, 100, 4, 1};
  expect_order<RenderBufferSpec>(base, {
                                           {"width",
                                            [](auto& a, auto& b) {
                                              b.width = 101;
                                              a.height = 200;
                                            }},
                                           {"height",
                                            [](auto& a, auto& b) {
                                              b.height = 101;
                                              a.bit_depth = 2;
                                            }},
                                           {"bit depth",
                                            [](auto& a, auto& b) {
                                              b.bit_depth = 2;
                                              a.sample_count = 8;
                                            }},
                                           {"samples", [](auto&, auto& b) { b.sample_count = 8; }},
                                       });
}

TEST(PoolKeyOrder, BufferSpecComparesSizeThenAccessThenTargetThenUsage) {
  // Given as target, usage, access and size by position, while the comparison order is size,
  // access, target, usage.
  const BufferSpec base{GL_PIXEL_PACK_BUFFER, GL_STREAM_DRAW, GL_READ_ONLY, 1024};
  expect_order<BufferSpec>(base, {
                                     {"size",
                                      [](auto& a, auto& b) {
                                        b.size = 2048;
                                        // GL_WRITE_ONLY must compare above GL_READ_ONLY, so it
                                        // would put a after b if access were compared first.
                                        a.access = GL_WRITE_ONLY;
                                      }},
                                     {"access",
                                      [](auto& a, auto& b) {
                                        b.access = GL_WRITE_ONLY;
                                        a.target = GL_PIXEL_UNPACK_BUFFER;
                                      }},
                                     {"target",
                                      [](auto& a, auto& b) {
                                        b.target = GL_PIXEL_UNPACK_BUFFER;
                                        a.usage = GL_STREAM_READ;
                                      }},
                                     {"usage", [](auto&, auto& b) { b.usage = GL_STREAM_READ; }},
                                 });
}

TEST(PoolKeyOrder, SizesCompareAsUnsigned) {
  BufferSpec small{GL_ARRAY_BUFFER, GL_STREAM_DRAW, GL_WRITE_ONLY, 1};
  BufferSpec huge = small;
  // Only the top bit is set: read as a signed 64-bit value this is negative and would sort before
  // 1, so small < huge holds only if sizes compare unsigned.
  huge.size = 0x8000000000000000ull;
  EXPECT_TRUE(small < huge);
}

TEST(PoolKeyOrder, DualPeelingKeyComparesSizeThenDepth) {
  // Width, height and bit depth, compared in that order.
  const DualPeelingKey base{100, 100, 1};
  expect_order<DualPeelingKey>(base, {
                                         {"width",
                                          [](auto& a, auto& b) {
                                            b.width = 101;
                                            a.height = 200;
                                          }},
                                         {"height",
                                          [](auto& a, auto& b) {
                                            b.height = 101;
                                            a.bit_depth = 2;
                                          }},
                                         {"bit depth", [](auto&, auto& b) { b.bit_depth = 2; }},
                                     });
}

}  // namespace
