#include "plugin/layer_fingerprint.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <variant>
#include <vector>

#include "engine/pixel_format.h"

namespace tolvek {
namespace {

constexpr std::uint64_t kRowStep = 3;
// Fewer sampled rows than this each are summed on fewer threads: starting a
// thread costs more than summing a short stretch of rows.
constexpr std::size_t kRowsPerThread = 64;

std::uint32_t row_sum(const unsigned char* row, std::uint64_t bytes) {
  std::uint32_t sum = 0;
  for (std::uint64_t at = 0; at < bytes; at += 4) {
    std::uint32_t word = 0;
    std::memcpy(&word, row + at, std::min<std::uint64_t>(4, bytes - at));
    sum += word;
  }
  return sum;
}

}  // namespace

std::uint32_t crc32_mpeg2(const unsigned char* bytes, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= std::uint32_t(bytes[i]) << 24;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// The threads are its own and joined before it returns: a thread pool would
// outlive the call on a host thread, and the library with it.
std::uint32_t layer_fingerprint(const I2dArrayAccessor& layer) {
  const PixelPointer data = layer.get_data();
  const auto* first = static_cast<const unsigned char*>(
      std::visit([](auto* pixels) { return static_cast<const void*>(pixels); }, data));
  const std::uint64_t row_bytes =
      layer.get_width() *
      static_cast<std::uint64_t>(get_pixel_size(int(data.index()), layer.get_channel_layout()));
  const std::uint64_t pitch = layer.get_row_pitch();
  std::vector<std::uint32_t> sums((layer.get_height() + kRowStep - 1) / kRowStep);

  const std::size_t threads = std::clamp<std::size_t>(
      sums.size() / kRowsPerThread, 1, std::max(1u, std::thread::hardware_concurrency()));
  auto sum_share = [&](std::size_t share) {
    for (std::size_t i = share; i < sums.size(); i += threads)
      sums[i] = row_sum(first + i * kRowStep * pitch, row_bytes);
  };
  {
    std::vector<std::thread> helpers;
    // Joins them also when starting one fails.
    struct JoinAll {
      std::vector<std::thread>& threads;
      ~JoinAll() {
        for (std::thread& t : threads) t.join();
      }
    } join_all{helpers};
    for (std::size_t share = 1; share < threads; ++share) helpers.emplace_back(sum_share, share);
    sum_share(0);
  }

  return crc32_mpeg2(reinterpret_cast<const unsigned char*>(sums.data()),
                     sums.size() * sizeof sums[0]);
}

}  // namespace tolvek
