/*
 * Holds a layer's source either as float ARGB pixels or, with argb_ left empty, as one fill
 * colour, and hands it out as a PF_EffectWorld at depth 8, 16 or 32. Each depth's bytes are
 * converted once under mutex_ and kept in converted_, so every later world of that depth points at
 * the same buffer. A downsampled request first builds, once per pair of scales, a box-averaged
 * copy kept in scaled_, then asks that copy for its world. A world's data therefore lives only as
 * long as the object that cached it.
 */
#include "host/composition/layer_pixels.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "host/composition/composition.h"

namespace fxhost {

namespace {
// Rounds to the nearest whole channel value, halves up: for a float's
// multiple of the white the sum is exact, so this is what std::lround gives,
// at a fraction of its cost on a large layer. Not a number is black.
template <typename T>
T channel(float v, double white) {
  // Written as v > 0 so that NaN, which fails every comparison, becomes 0; values above 1 clamp to
  // white. Example at 8 bits: 0.5 × 255 + 0.5 = 128.0, truncated to 128.
  const double clamped = v > 0 ? std::min(double(v), 1.0) : 0.0;
  return static_cast<T>(clamped * white + 0.5);
}

template <typename T>
void convert(const float* from, std::size_t count, double white, std::uint8_t* bytes) {
  T* to = reinterpret_cast<T*>(bytes);  // from the allocator, aligned for any channel
  for (std::size_t i = 0; i < count; ++i) to[i] = channel<T>(from[i], white);
}

bool full_size(const PF_RationalScale& scale) {
  // Full size only when the fraction is n/n with n positive: 2/2 counts, 0/0 does not.
  return scale.num > 0 && A_u_long(scale.num) == scale.den;
}

// The full-size pixels [first, last) that pixel `i` of the scaled side
// covers: at least one, inside the side.
std::pair<A_long, A_long> covered(A_long i, A_long size, const PF_RationalScale& scale) {
  const auto edge = [&](A_long at) {
    return static_cast<A_long>(std::int64_t(at) * scale.den / scale.num);
  };
  // Example: a side of 5 at scale 1/2: pixel 0 covers [0, 2), pixel 2 covers [4, 5) as edge(3) = 6
  // is clamped to the size. The lower bound first + 1 keeps one pixel when two edges meet.
  const A_long first = std::min(edge(i), size - 1);
  return {first, std::clamp(edge(i + 1), first + 1, size)};
}
}  // namespace

LayerPixels::LayerPixels(A_long width, A_long height, std::vector<float> argb)
    : width_(width), height_(height), argb_(std::move(argb)) {
  // The array must hold exactly four floats per pixel, e.g. 24 for 2 × 3.
  if (width < 0 || height < 0 || argb_.size() != std::size_t(width) * std::size_t(height) * 4)
    throw std::invalid_argument("pixel count does not match the size");
}

LayerPixels::LayerPixels(A_long width, A_long height, const PF_PixelFloat& fill)
    : width_(width), height_(height), fill_(fill) {
  // A filled layer keeps argb_ empty; the other methods test that emptiness to tell it from a
  // layer with pixels.
  if (width < 0 || height < 0) throw std::invalid_argument("negative size");
}

std::shared_ptr<LayerPixels> LayerPixels::filled(A_long width, A_long height,
                                                 const PF_PixelFloat& c) {
  return std::shared_ptr<LayerPixels>(new LayerPixels(width, height, c));
}

std::unique_ptr<LayerPixels> LayerPixels::scaled_down(const PF_RationalScale& x,
                                                      const PF_RationalScale& y) const {
  const A_long width = downsampled(width_, x);
  const A_long height = downsampled(height_, y);
  // A fill looks the same at any scale, so only the size changes.
  if (argb_.empty()) return std::unique_ptr<LayerPixels>(new LayerPixels(width, height, fill_));
  // Premultiplied colour averages as it covers.
  std::vector<float> argb(std::size_t(width) * std::size_t(height) * 4);
  for (A_long row = 0; row < height; ++row) {
    const auto [top, bottom] = covered(row, height_, y);
    for (A_long column = 0; column < width; ++column) {
      const auto [left, right] = covered(column, width_, x);
      double sum[4] = {};
      for (A_long v = top; v < bottom; ++v)
        for (A_long u = left; u < right; ++u)
          for (int c = 0; c < 4; ++c)
            sum[c] += argb_[(std::size_t(v) * std::size_t(width_) + std::size_t(u)) * 4 + c];
      // covered gives each side at least one pixel, so the count is at least 1 and the average is
      // the box's plain mean.
      const double count = double(bottom - top) * double(right - left);
      float* out = &argb[(std::size_t(row) * std::size_t(width) + std::size_t(column)) * 4];
      for (int c = 0; c < 4; ++c) out[c] = static_cast<float>(sum[c] / count);
    }
  }
  return std::make_unique<LayerPixels>(width, height, std::move(argb));
}

PF_EffectWorld LayerPixels::world(int depth, const PF_RationalScale& x,
                                  const PF_RationalScale& y) const {
  // Full size both ways, or a layer with no pixels, needs no scaled copy.
  if ((full_size(x) && full_size(y)) || width_ == 0 || height_ == 0) return world(depth);
  if (x.num <= 0 || x.den == 0 || y.num <= 0 || y.den == 0)
    throw std::invalid_argument("a downsample factor that is not positive");
  const LayerPixels* scaled = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Keyed by both fractions as written, so 1/2 and 2/4 make separate entries.
    std::unique_ptr<LayerPixels>& entry = scaled_[{x.num, A_long(x.den), y.num, A_long(y.den)}];
    // Built while the lock is held, so callers racing on one scale build it once; the pointer
    // stays usable after unlocking because this code never erases an entry.
    if (!entry) entry = scaled_down(x, y);
    scaled = entry.get();
  }
  // This call takes mutex_ itself, and std::mutex cannot be locked twice by one thread, so it must
  // come after the block above has released it.
  return scaled->world(depth);
}

PF_EffectWorld LayerPixels::world(int depth) const {
  // Bytes per channel by bit depth; any other depth gives 0 and is rejected.
  std::size_t channel_bytes = depth == 8 ? 1 : depth == 16 ? 2 : depth == 32 ? 4 : 0;
  if (!channel_bytes) throw std::invalid_argument("no world of depth " + std::to_string(depth));
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = converted_.find(depth);
  if (found == converted_.end()) {
    const std::size_t count = std::size_t(width_) * std::size_t(height_) * 4;
    // A filled layer converts one pixel and repeats it.
    const float fill[4] = {fill_.alpha, fill_.red, fill_.green, fill_.blue};
    const float* from = argb_.empty() ? fill : argb_.data();
    // A fill converts only its one pixel (four channels, fewer only for a layer with no pixels);
    // the loop below copies it across the rest.
    const std::size_t converted = argb_.empty() ? std::min<std::size_t>(count, 4) : count;
    const std::size_t size = count * channel_bytes;
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow)
                                              std::uint8_t[std::max<std::size_t>(1, size)]);
    if (!bytes) throw std::bad_alloc();
    // At 32 bits the floats are copied as they are, without clamping; 8 and 16 bits go through
    // channel.
    if (depth == 8)
      convert<A_u_char>(from, converted, PF_MAX_CHAN8, bytes.get());
    else if (depth == 16)
      convert<A_u_short>(from, converted, PF_MAX_CHAN16, bytes.get());
    else if (converted)
      std::memcpy(bytes.get(), from, converted * sizeof(float));
    const std::size_t pixel = 4 * channel_bytes;
    // Runs only for a fill: from the second pixel on, each copies the first, e.g. for a 2 × 1 fill
    // at 8 bits, bytes 0–3 go to 4–7.
    for (std::size_t at = pixel; converted < count && at < size; at += pixel)
      std::memcpy(&bytes[at], bytes.get(), pixel);
    found = converted_.emplace(depth, std::move(bytes)).first;
  }
  PF_EffectWorld w{};
  // A layer with no pixels gets a null data pointer, though its one-byte buffer stays cached.
  w.data = width_ > 0 && height_ > 0 ? found->second.get() : nullptr;
  w.width = width_;
  w.height = height_;
  // Rows are packed with no padding: 100 pixels at 16 bits take 100 × 4 × 2 = 800 bytes.
  w.rowbytes = static_cast<A_long>(std::size_t(width_) * 4 * channel_bytes);
  w.extent_hint = {0, 0, width_, height_};
  w.pix_aspect_ratio = {1, 1};
  // PF_WorldFlag_DEEP marks only 16 bits; 32 bits is told by pixel_format alone.
  w.world_flags = depth == 16 ? PF_WorldFlag_DEEP : 0;
  w.pixel_format = depth == 8    ? PF_PixelFormat_ARGB32
                   : depth == 16 ? PF_PixelFormat_ARGB64
                                 : PF_PixelFormat_ARGB128;
  return w;
}

}  // namespace fxhost
