/*
 * Decides before allocation whether a frame can be rendered, and throws std::runtime_error with a
 * one-line reason if not. check_frame_size tests in a fixed order: each layer side against the
 * texture limit, the output side, the sample count, then each GL object from frame_objects through
 * the probe, and last the byte estimate against the memory budget. When an object is not held,
 * largest_held binary-searches the biggest size of the same proportions so the message can name
 * it. estimate_frame_bytes sums per-pixel costs of the output, the peeling or multisample buffers
 * and the layers, plus fixed tessellation buffers.
 */
#include "scene/frame_size_check.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "engine/pixel_format.h"
#include "scene/tessellation_capacity.h"

namespace tolvek {
namespace {

constexpr std::uint64_t kDepthBytes = 4;         // GL_DEPTH_COMPONENT32F
constexpr std::uint64_t kFloatRgbaBytes = 16;    // the accumulation buffer
constexpr std::uint64_t kPeelDepthBytes = 12;    // GL_RGB32F, two of them
// Each of the five colour targets costs peel_colour_bytes per pixel, so peeling adds 2×12 + 5×4 =
// 44 bytes per output pixel at 8-bit and 104 otherwise.
constexpr std::uint64_t kPeelColourTargets = 5;  // front and back-temp twice, back blender

// Negative sides count as 0 rather than wrapping to huge unsigned values. The product is 64-bit
// because 50000 × 50000 would overflow an int.
std::uint64_t pixels(int width, int height) {
  return static_cast<std::uint64_t>(std::max(width, 0)) *
         static_cast<std::uint64_t>(std::max(height, 0));
}

// bit_depth indexes the table directly, so it must be 0 (8-bit), 1 (16-bit) or 2 (float).
GLenum colour_format(int bit_depth) {
  constexpr GLenum kFormats[] = {GL_RGBA8, GL_RGBA16, GL_RGBA32F};
  return kFormats[bit_depth];
}

// 16-bit peeling blends in float, as the peeling buffers are made.
std::uint64_t peel_colour_bytes(int bit_depth) { return bit_depth == 0 ? 4 : kFloatRgbaBytes; }

const char* depth_name(int bit_depth) {
  return bit_depth == 0 ? "8-bit" : bit_depth == 1 ? "16-bit" : "float";
}

std::string size_text(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

std::string gigabytes(std::uint64_t bytes) {
  char text[32];
  // Divides by 2^30, so 3221225472 bytes prints as "3.0 GB".
  std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / (1u << 30));
  return text;
}

// One object of the frame and whether the driver holds it at a size.
struct FrameObject {
  std::string name;
  int width;
  int height;
  // Asks the probe whether the driver can allocate the object at the given width and height.
  std::function<bool(int, int)> held;
};

// The largest size of the same proportions the driver holds.
std::pair<int, int> largest_held(const FrameObject& object) {
  // Binary search on a scale factor in [0, 1]: low only ever moves to a scale that was held, and
  // 24 halvings narrow the factor to 2^-24. For 10000 × 5000 with a driver that holds 8192 wide,
  // it ends near 8192 × 4096.
  double low = 0.0;
  double high = 1.0;
  for (int i = 0; i < 24; ++i) {
    const double middle = (low + high) / 2;
    const int width = static_cast<int>(object.width * middle);
    const int height = static_cast<int>(object.height * middle);
    // A scale that truncates a side to 0 counts as not held, so the search moves downward.
    if (width > 0 && height > 0 && object.held(width, height))
      low = middle;
    else
      high = middle;
  }
  // If no tried scale was held, low stays 0 and the message names 0 x 0.
  return {static_cast<int>(object.width * low), static_cast<int>(object.height * low)};
}

std::vector<FrameObject> frame_objects(const FrameSizeRequest& request,
                                       const IGlObjectProbe& probe) {
  const GLenum colour = colour_format(request.bit_depth);
  const std::string depth = depth_name(request.bit_depth);
  // Factory for a single-format test. The lambdas keep a reference to probe, so they may only be
  // called while the probe lives, which holds inside check_frame_size.
  const auto texture = [&probe](GLenum format) {
    return [&probe, format](int w, int h) { return probe.holds_texture(format, w, h); };
  };
  std::vector<FrameObject> objects;
  const int w = request.width;
  const int h = request.height;
  objects.push_back({"the " + depth + " output target", w, h, texture(colour)});
  if (request.peeling) {
    // Matches peel_colour_bytes: RGBA8 colour at 8-bit, RGBA32F at 16-bit and float, next to
    // RGB32F depth.
    const GLenum peel_colour = request.bit_depth == 0 ? GL_RGBA8 : GL_RGBA32F;
    objects.push_back({"the peeling buffers", w, h, [&probe, peel_colour](int x, int y) {
                         return probe.holds_texture(GL_RGB32F, x, y) &&
                                probe.holds_texture(peel_colour, x, y);
                       }});
  } else if (request.samples > 0) {
    const int samples = request.samples;
    objects.push_back({"the " + std::to_string(samples) + "-sample " + depth + " buffer", w, h,
                       [&probe, colour, samples](int x, int y) {
                         // The colour and the 32-bit depth must both be held at the sample count
                         // for the size to pass.
                         return probe.holds_multisample(colour, samples, x, y) &&
                                probe.holds_multisample(GL_DEPTH_COMPONENT32F, samples, x, y);
                       }});
  } else {
    objects.push_back({"the " + depth + " render buffer", w, h, [&probe, colour](int x, int y) {
                         return probe.holds_texture(colour, x, y) &&
                                probe.holds_texture(GL_DEPTH_COMPONENT32F, x, y);
                       }});
  }
  if (request.views) objects.push_back({"the accumulation buffer", w, h, texture(GL_RGBA32F)});
  for (const FrameLayerSize& layer : request.layers)
    objects.push_back({layer.name, layer.width, layer.height, texture(colour)});
  // The height map takes the first layer's size, which is why the effect's layer must come first.
  if (!request.layers.empty())
    objects.push_back({"the height map", request.layers.front().width,
                       request.layers.front().height, texture(colour)});
  return objects;
}

[[noreturn]] void refuse(const std::string& line) { throw std::runtime_error(line); }

}  // namespace

std::uint64_t estimate_frame_bytes(const FrameSizeRequest& request) {
  const auto pixel = static_cast<std::uint64_t>(get_bytes_per_pixel(request.bit_depth));
  const std::uint64_t output = pixels(request.width, request.height);
  // The output target, the read-back buffer and the host's output pixels.
  std::uint64_t bytes = 3 * output * pixel;
  // With several views, a float RGBA accumulation buffer is counted; otherwise a temporary target
  // in the output format.
  bytes += output * (request.views ? kFloatRgbaBytes : pixel);
  if (request.peeling) {
    bytes +=
        output * (2 * kPeelDepthBytes + kPeelColourTargets * peel_colour_bytes(request.bit_depth));
  } else {
    // A sample count of 0 is counted as one sample: colour plus 4 bytes of depth per pixel per
    // sample.
    bytes +=
        output * static_cast<std::uint64_t>(std::max(request.samples, 1)) * (pixel + kDepthBytes);
  }
  for (const FrameLayerSize& layer : request.layers) {
    const std::uint64_t texture = pixels(layer.width, layer.height) * pixel;
    // The host's pixels, the buffer they are uploaded through, the texture
    // and its mipmaps.
    bytes += 3 * texture + (layer.mipmapped ? texture / 3 : 0);
  }
  if (!request.layers.empty())
    bytes += pixels(request.layers.front().width, request.layers.front().height) * pixel;
  // The tessellation's buffers are counted at their base capacity, triangle_capacity(0, false),
  // not at any size this frame may grow to.
  bytes += kFinalBufferBytes + 2 * kTopologyTriangleBytes * triangle_capacity(0, false);
  return bytes;
}

void check_frame_size(const FrameSizeRequest& request, const GlSizeLimits& limits,
                      const IGlObjectProbe& probe) {
  const int texture_side = limits.max_texture_size;
  for (const FrameLayerSize& layer : request.layers) {
    if (layer.width > texture_side || layer.height > texture_side)
      refuse("Layer too large: " + layer.name + " is " + size_text(layer.width, layer.height) +
             " pixels; textures hold at most " + size_text(texture_side, texture_side) + ".");
  }
  // Peeling renders into textures, so only the texture limit applies to it; otherwise the
  // renderbuffer limit may be lower.
  const int target_side =
      request.peeling ? texture_side : std::min(texture_side, limits.max_renderbuffer_size);
  if (request.width > target_side || request.height > target_side)
    refuse("Frame too large: the output is " + size_text(request.width, request.height) +
           " pixels; render targets hold at most " + size_text(target_side, target_side) + ".");
  // The sample count is not checked when peeling, since peeling does not use it.
  if (!request.peeling && request.samples > limits.max_samples)
    refuse("Antialiasing too high: " + std::to_string(request.samples) +
           " samples; the driver allows at most " + std::to_string(limits.max_samples) + ".");
  for (const FrameObject& object : frame_objects(request, probe)) {
    // Objects with a non-positive side are skipped, and the first object the probe refuses ends
    // the check.
    if (object.width <= 0 || object.height <= 0 || object.held(object.width, object.height))
      continue;
    const auto [width, height] = largest_held(object);
    refuse("Frame too large: the driver holds " + object.name + " of at most " +
           size_text(width, height) + " pixels in one piece, not " +
           size_text(object.width, object.height) + ".");
  }
  // The budget is checked last, after every object has been shown to fit on its own.
  const std::uint64_t bytes = estimate_frame_bytes(request);
  if (bytes > limits.memory_budget)
    refuse("Frame too large: it needs about " + gigabytes(bytes) + " of memory, more than the " +
           gigabytes(limits.memory_budget) + " budget (half the memory the process may use).");
}

}  // namespace tolvek
