// What fxhost says when the GL driver or the memory cannot hold what the
// deliverable needs: a frame too large for either, and a GL engine that
// cannot be made. The driver's figures are read as the engine reads them,
// so that the cases hold on any driver, not only on llvmpipe's 16384.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "engine/gl_size_limits.h"
#include "fxhost_process.h"
#include "support/gl_test_fixture.h"
#include "support/named_case.h"
#include "temp_folder.h"

namespace {

// What the process wrote to standard error, less the sanitizer's own
// warnings of allocations it refused.
std::string without_sanitizer_lines(const std::string& text) {
  std::string kept;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
    if (text.compare(start, 2, "==") != 0) kept += text.substr(start, end - start);
    start = end;
  }
  return kept;
}

// The largest texture side the driver states, read as the engine reads it
// before each frame.
int driver_texture_side() {
  static const int side = [] {
    tolvek::test::gl_test_context().make_current();
    return tolvek::query_gl_size_limits().max_texture_size;
  }();
  return side;
}

struct Size {
  int width, height;
};
// The host's largest composition and layer side.
constexpr int kLargestSide = 30000;

// A frame the effect cannot have: it fails with one line naming what is
// too large (the effect's own error output adds no second copy), and the
// effect is still taken down in order.
struct Oversized {
  std::string name;
  // Of the composition and its one solid layer, given the driver's largest
  // texture side.
  std::function<Size(int texture_side)> size;
  int depth;
  long memory_bytes;  // the limit, -1 for none
  // What follows "frame 0 failed".
  std::function<std::string(int texture_side)> failure;
};

class OversizedFrame : public ::testing::TestWithParam<Oversized> {};

TEST_P(OversizedFrame, FailsOnceWithTheReason) {
  const Oversized& c = GetParam();
  const int side = driver_texture_side();
  ASSERT_GT(side, 0);
  const Size frame = c.size(side);
  if (frame.width > kLargestSide)
    GTEST_SKIP() << "the driver's textures are wider than the host's largest layer";
  const std::string folder = new_folder("fxhost_limits_");
  const std::string scene = folder + "/big.json";
  const std::string size = R"("width": )" + std::to_string(frame.width) + R"(, "height": )" +
                           std::to_string(frame.height);
  const std::string composition =
      size + R"(, "fps": 25, "frames": 1, "depth": )" + std::to_string(c.depth);
  const std::string layer = R"("name": "Solid", "kind": "solid", "color": [1, 0.5, 0.25], )" + size;
  write_file(scene, R"({ "format": "fxhost-scene", "version": 1, "effect": "Tolvek Ondrafel Pro", )"
                    R"("composition": { )" +
                        composition + R"( }, "layers": [ { )" + layer +
                        R"( } ], "effect_layer": "Solid" })");
  FxhostLimits limits;
  limits.max_memory_bytes = c.memory_bytes;
  const FxhostRun run =
      run_fxhost({"render", ONDRAFEL_PLUGIN, scene, "-o", folder + "/big.exr"}, limits);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(without_sanitizer_lines(run.err),
            "fxhost: frame 0 failed" + c.failure(side) + "\nfxhost: 1 of 1 frames failed\n");
  EXPECT_EQ(entries(folder), std::vector<std::string>{"big.json"});
}

// What does not depend on the driver.
std::function<Size(int)> just(Size size) {
  return [size](int) { return size; };
}
std::function<std::string(int)> just(const std::string& text) {
  return [text](int) { return text; };
}

// A layer one pixel wider than the driver's largest texture, and what the
// frame says of it.
Size past_the_widest_texture(int side) { return {side + 1, 200}; }
std::string layer_too_large(int side) {
  const std::string most = std::to_string(side);
  return ": Layer too large: the effect's layer is " + std::to_string(side + 1) +
         " x 200 pixels; textures hold at most " + most + " x " + most + ".";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OversizedFrame,
    ::testing::Values(
        // The layer's pixels alone outgrow the memory the host has.
        Oversized{"layer_beyond_the_memory", just(Size{30000, 30000}), 32, 4L << 30,
                  just(" (error 4, out of memory): layer \"Solid\" of 30000 x 30000 pixels at "
                       "32 bits")},
        Oversized{"layer_wider_than_a_texture", past_the_widest_texture, 8, -1, layer_too_large}),
    CaseName());

// A driver without memory for the shadow maps the engine keeps (12 of 2048
// x 2048 depth pixels, 192 MiB in one allocation): global set-up fails in
// the host's one line for it, with no source position of the engine's
// before it; --verbose shows that position as the effect's debug output.
// AddressSanitizer's largest allocation refuses that one allocation alone,
// whatever else the process holds; an address-space limit that did so would
// depend on the machine, so only that build runs it.
#if defined(__SANITIZE_ADDRESS__)
TEST(EngineWithoutMemory, FailsGlobalSetUpInOneLine) {
  FxhostLimits limits;
  limits.max_memory_bytes = 128L << 20;
  const std::string line = "fxhost: global set-up failed (error 4, out of memory)\n";
  const FxhostRun run = run_fxhost({"info", ONDRAFEL_PLUGIN}, limits);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(without_sanitizer_lines(run.err), line);
  const FxhostRun verbose = run_fxhost({"--verbose", "info", ONDRAFEL_PLUGIN}, limits);
  EXPECT_EQ(verbose.status, 1);
  const std::regex position_then_line(
      "engine/shadow_map_array\\.cpp: \\d+ out of memory\n"
      "fxhost: global set-up failed \\(error 4, out of memory\\)\n$");
  EXPECT_TRUE(std::regex_search(without_sanitizer_lines(verbose.err), position_then_line))
      << verbose.err;
}
#endif

}  // namespace
