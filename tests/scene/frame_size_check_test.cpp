// Frames refused before anything of them is allocated: a layer or output
// past the driver's sides, more samples than it has, an object it would not
// hold in one piece, or more than the memory budget altogether; each with
// one line naming what and the limit. The driver is a stand-in here that
// holds objects up to a number of bytes.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "scene/frame_size_check.h"

namespace tolvek {
namespace {

std::uint64_t bytes_of(unsigned int format) {
  switch (format) {
    case GL_RGBA16:
      return 8;
    case GL_RGBA32F:
      return 16;
    case GL_RGB32F:
      return 12;
    default:
      return 4;  // GL_RGBA8, GL_DEPTH_COMPONENT32F
  }
}

// Holds any object of at most `largest` bytes, as llvmpipe does.
class BytesProbe final : public IGlObjectProbe {
 public:
  explicit BytesProbe(std::uint64_t largest) : largest_(largest) {}
  bool holds_texture(unsigned int format, int width, int height) const override {
    return holds(format, 1, width, height);
  }
  bool holds_multisample(unsigned int format, int samples, int width, int height) const override {
    return holds(format, samples, width, height);
  }

 private:
  bool holds(unsigned int format, int samples, int width, int height) const {
    return std::uint64_t(width) * std::uint64_t(height) * std::uint64_t(samples) *
               bytes_of(format) <=
           largest_;
  }
  std::uint64_t largest_;
};

constexpr std::uint64_t kGigabyte = std::uint64_t{1} << 30;
const GlSizeLimits kLimits{16384, 16384, 4, 64 * kGigabyte};
const BytesProbe kProbe(2 * kGigabyte);

// The line the check refuses the frame with; empty when it takes it.
std::string refusal_of(const FrameSizeRequest& request, const GlSizeLimits& limits) {
  try {
    check_frame_size(request, limits, kProbe);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

FrameSizeRequest hd_frame() {
  FrameSizeRequest request;
  request.width = 1920;
  request.height = 1080;
  request.samples = 4;
  request.layers = {{"the effect's layer", 1920, 1080, true}};
  return request;
}

struct RefusalCase {
  const char* name;
  FrameSizeRequest request;
  GlSizeLimits limits;
  // Empty when the frame is accepted.
  std::string refusal;
};

std::vector<RefusalCase> refusal_cases() {
  std::vector<RefusalCase> cases;
  cases.push_back({"a full-HD frame", hd_frame(), kLimits, ""});
  FrameSizeRequest r = hd_frame();
  r.layers = {{"the effect's layer", 16384, 100, true}, {"the displacement layer", 10, 16384}};
  cases.push_back({"layers of the largest side", r, kLimits, ""});
  r.layers[1].height = 16385;
  cases.push_back({"a layer one pixel higher", r, kLimits,
                   "Layer too large: the displacement layer is 10 x 16385 pixels; textures hold "
                   "at most 16384 x 16384."});
  r = hd_frame();
  r.width = 20000;
  r.height = 100;
  cases.push_back({"an output wider than a texture", r, kLimits,
                   "Frame too large: the output is 20000 x 100 pixels; render targets hold at "
                   "most 16384 x 16384."});
  r = hd_frame();
  r.width = 10000;
  r.height = 10;
  GlSizeLimits small_buffers = kLimits;
  small_buffers.max_renderbuffer_size = 8192;
  cases.push_back({"an output wider than a render buffer", r, small_buffers,
                   "Frame too large: the output is 10000 x 10 pixels; render targets hold at "
                   "most 8192 x 8192."});
  r.peeling = true;
  cases.push_back({"peeled, which needs no render buffer", r, small_buffers, ""});
  r = hd_frame();
  r.samples = 8;
  cases.push_back({"more samples than the driver has", r, kLimits,
                   "Antialiasing too high: 8 samples; the driver allows at most 4."});
  r.peeling = true;
  cases.push_back({"samples a peeled frame does not use", r, kLimits, ""});
  r = hd_frame();
  r.width = r.height = 6000;
  r.bit_depth = 2;
  cases.push_back({"a float multisample buffer past the driver's piece", r, kLimits,
                   "Frame too large: the driver holds the 4-sample float buffer of at most 5792 "
                   "x 5792 pixels in one piece, not 6000 x 6000."});
  r.bit_depth = 1;
  cases.push_back({"the same at 16 bits", r, kLimits, ""});
  r = hd_frame();
  r.width = r.height = 14000;
  r.peeling = true;
  cases.push_back({"peeling buffers past the driver's piece", r, kLimits,
                   "Frame too large: the driver holds the peeling buffers of at most 13377 x "
                   "13377 pixels in one piece, not 14000 x 14000."});
  r = hd_frame();
  r.layers = {{"the reflection layer", 16000, 16000, false}};
  r.bit_depth = 2;
  r.samples = 0;
  cases.push_back({"a float layer past the driver's piece", r, kLimits,
                   "Frame too large: the driver holds the reflection layer of at most 11585 x "
                   "11585 pixels in one piece, not 16000 x 16000."});
  return cases;
}

TEST(FrameSizeCheckTest, RefusesWhatTheDriverCannotHoldWithOneLine) {
  for (const RefusalCase& c : refusal_cases())
    EXPECT_EQ(refusal_of(c.request, c.limits), c.refusal) << c.name;
}

TEST(FrameSizeCheckTest, RefusesAFrameOverTheBudgetAndTakesOneAtIt) {
  FrameSizeRequest request = hd_frame();
  request.width = request.height = 9000;
  request.bit_depth = 2;
  request.samples = 0;
  request.views = true;
  GlSizeLimits limits = kLimits;
  limits.memory_budget = estimate_frame_bytes(request);
  EXPECT_EQ(refusal_of(request, limits), "");
  limits.memory_budget = 3 * kGigabyte;
  EXPECT_EQ(refusal_of(request, limits),
            "Frame too large: it needs about 6.8 GB of memory, more than the 3.0 GB budget "
            "(half the memory the process may use).");
}

// Worked out by hand: a 100 x 50 8-bit output with 4 samples from a 64 x 32
// layer filtered trilinearly.
TEST(FrameSizeCheckTest, EstimatesEveryObjectOfTheFrame) {
  FrameSizeRequest request;
  request.width = 100;
  request.height = 50;
  request.samples = 4;
  request.layers = {{"the effect's layer", 64, 32, true}};
  // Target, read-back, host output, temporary target.
  const std::uint64_t output = 3 * 5000 * 4 + 5000 * 4;
  const std::uint64_t multisample = 5000 * 4 * (4 + 4);
  // Host pixels, upload buffer, texture, mipmaps, height map.
  const std::uint64_t layer = 2048 * 4 + 2048 * 4 + 2048 * 4 + 2048 * 4 / 3 + 2048 * 4;
  const std::uint64_t tessellation = (std::uint64_t{1} << 28) + 2 * 36 * 1597830;
  EXPECT_EQ(estimate_frame_bytes(request), output + multisample + layer + tessellation);

  request.samples = 0;
  request.views = true;
  EXPECT_EQ(estimate_frame_bytes(request),
            3 * 5000 * 4 + 5000 * 16 + 5000 * (4 + 4) + layer + tessellation);
  request.peeling = true;
  EXPECT_EQ(estimate_frame_bytes(request),
            3 * 5000 * 4 + 5000 * 16 + 5000 * (2 * 12 + 5 * 4) + layer + tessellation);
}

}  // namespace
}  // namespace tolvek
