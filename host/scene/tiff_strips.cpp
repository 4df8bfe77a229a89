#include "host/scene/tiff_strips.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

namespace fxhost {

namespace {

enum Tag : std::uint16_t {
  kImageWidth = 256,
  kImageLength = 257,
  kBitsPerSample = 258,
  kCompression = 259,
  kStripOffsets = 273,
  kSamplesPerPixel = 277,
  kRowsPerStrip = 278,
  kStripByteCounts = 279,
  kPlanarConfiguration = 284,
  kTileWidth = 322,
  kTileLength = 323,
  kTileOffsets = 324,
  kTileByteCounts = 325,
};
// Deflate, as TIFF 6 numbers it and as it was numbered before.
constexpr std::uint64_t kDeflate = 8, kOldDeflate = 32946;
constexpr std::uint64_t kSeparatePlanes = 2;

class TiffBytes {
 public:
  explicit TiffBytes(const std::string& path) : file_(path, std::ios::binary) {
    if (file_.seekg(0, std::ios::end)) size_ = std::uint64_t(file_.tellg());
  }

  std::uint64_t size() const { return size_; }

  // `count` bytes at `at`, all of them within the file, or false.
  bool read(std::uint64_t at, void* into, std::uint64_t count) {
    if (at > size_ || count > size_ - at) return false;
    file_.clear();
    return bool(
        file_.seekg(std::streamoff(at)).read(static_cast<char*>(into), std::streamsize(count)));
  }

  // An unsigned number of `width` bytes in the file's byte order.
  std::uint64_t number(const unsigned char* at, int width) const {
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i)
      value |= std::uint64_t(at[little_ ? i : width - 1 - i]) << (8 * i);
    return value;
  }

  void set_little_endian(bool little) { little_ = little; }

 private:
  std::ifstream file_;
  std::uint64_t size_ = 0;
  bool little_ = true;
};

// The fields of the first directory that say where the strips lie and how
// many bytes each inflates to; nullopt where the walk cannot follow it.
using Fields = std::map<std::uint16_t, std::vector<std::uint64_t>>;

std::optional<Fields> first_directory(TiffBytes& tiff) {
  unsigned char head[16];
  if (!tiff.read(0, head, 8)) return std::nullopt;
  if (head[0] == 'I' && head[1] == 'I')
    tiff.set_little_endian(true);
  else if (head[0] == 'M' && head[1] == 'M')
    tiff.set_little_endian(false);
  else
    return std::nullopt;
  const std::uint64_t version = tiff.number(head + 2, 2);
  const bool big = version == 43;  // BigTIFF: 8-byte offsets and counts
  if (!big && version != 42) return std::nullopt;
  if (big && (!tiff.read(0, head, 16) || tiff.number(head + 4, 2) != 8)) return std::nullopt;
  const int offset_width = big ? 8 : 4;
  const std::uint64_t directory = tiff.number(head + (big ? 8 : 4), offset_width);
  unsigned char count_bytes[8];
  if (!tiff.read(directory, count_bytes, big ? 8 : 2)) return std::nullopt;
  const std::uint64_t entries = tiff.number(count_bytes, big ? 8 : 2);
  const std::uint64_t entry_size = big ? 20 : 12;
  if (entries == 0 || entries > tiff.size() / entry_size) return std::nullopt;
  std::vector<unsigned char> table(entries * entry_size);
  if (!tiff.read(directory + (big ? 8 : 2), table.data(), table.size())) return std::nullopt;

  Fields fields;
  for (std::uint64_t e = 0; e < entries; ++e) {
    const unsigned char* entry = &table[e * entry_size];
    const auto tag = std::uint16_t(tiff.number(entry, 2));
    switch (tag) {
      case kImageWidth:
      case kImageLength:
      case kBitsPerSample:
      case kCompression:
      case kStripOffsets:
      case kSamplesPerPixel:
      case kRowsPerStrip:
      case kStripByteCounts:
      case kPlanarConfiguration:
      case kTileWidth:
      case kTileLength:
      case kTileOffsets:
      case kTileByteCounts:
        break;
      default:
        continue;
    }
    const std::uint64_t type = tiff.number(entry + 2, 2);
    const int width = type == 3 ? 2 : type == 4 ? 4 : type == 16 ? 8 : 0;  // SHORT, LONG, LONG8
    if (width == 0) return std::nullopt;
    const std::uint64_t count = tiff.number(entry + 4, offset_width);
    // Each value a strip's offset or byte count at most: no more of them
    // than the file has bytes.
    if (count == 0 || count > tiff.size() / width) return std::nullopt;
    const unsigned char* values = entry + 4 + offset_width;
    std::vector<unsigned char> outside;
    if (count * width > std::uint64_t(offset_width)) {
      outside.resize(count * width);
      if (!tiff.read(tiff.number(values, offset_width), outside.data(), outside.size()))
        return std::nullopt;
      values = outside.data();
    }
    std::vector<std::uint64_t>& field = fields[tag];
    field.resize(count);
    for (std::uint64_t i = 0; i < count; ++i) field[i] = tiff.number(values + i * width, width);
  }
  return fields;
}

std::uint64_t first_or(const Fields& fields, std::uint16_t tag, std::uint64_t otherwise) {
  const auto found = fields.find(tag);
  return found == fields.end() ? otherwise : found->second.front();
}

std::uint64_t ceil_div(std::uint64_t a, std::uint64_t b) { return a / b + (a % b != 0); }

// Where each strip or tile lies and how many bytes it inflates to.
struct Layout {
  const char* kind = "strip";
  std::vector<std::uint64_t> offsets, counts;
  bool deflate = false;
  // Each strip's decoded size, and the size a strip may hold instead: the
  // last strip of a plane may be written as long as the others, as libtiff
  // takes it. Empty where the directory does not say them plainly.
  std::vector<std::uint64_t> sizes, full_sizes;
};

std::optional<Layout> layout_of(const Fields& fields) {
  Layout layout;
  const bool tiled = fields.count(kTileOffsets) != 0;
  layout.kind = tiled ? "tile" : "strip";
  const auto offsets = fields.find(tiled ? kTileOffsets : kStripOffsets);
  const auto counts = fields.find(tiled ? kTileByteCounts : kStripByteCounts);
  if (offsets == fields.end() || counts == fields.end() ||
      offsets->second.size() != counts->second.size())
    return std::nullopt;
  layout.offsets = offsets->second;
  layout.counts = counts->second;
  const std::uint64_t compression = first_or(fields, kCompression, 1);
  layout.deflate = compression == kDeflate || compression == kOldDeflate;

  const std::uint64_t width = first_or(fields, kImageWidth, 0);
  const std::uint64_t length = first_or(fields, kImageLength, 0);
  const std::uint64_t bits = first_or(fields, kBitsPerSample, 1);
  const std::uint64_t samples = first_or(fields, kSamplesPerPixel, 1);
  const bool separate = first_or(fields, kPlanarConfiguration, 1) == kSeparatePlanes;
  const std::uint64_t planes = separate ? samples : 1;
  const std::uint64_t per_pixel = separate ? 1 : samples;
  // Sizes that fit 64 bits many times over; OpenImageIO has opened the
  // image, so it has at most the host's number of pixels.
  if (width == 0 || length == 0 || width > (1u << 30) || length > (1u << 30) || bits == 0 ||
      bits > 64 || samples == 0 || samples > 1024)
    return layout;
  if (tiled) {
    const std::uint64_t tile_width = first_or(fields, kTileWidth, 0);
    const std::uint64_t tile_length = first_or(fields, kTileLength, 0);
    if (tile_width == 0 || tile_length == 0 || tile_width > (1u << 30) || tile_length > (1u << 30))
      return layout;
    const std::uint64_t per_plane = ceil_div(width, tile_width) * ceil_div(length, tile_length);
    if (per_plane * planes != layout.offsets.size()) return layout;
    const std::uint64_t size = tile_length * ceil_div(tile_width * per_pixel * bits, 8);
    layout.sizes.assign(layout.offsets.size(), size);
    layout.full_sizes = layout.sizes;
    return layout;
  }
  const std::uint64_t rows = std::min(first_or(fields, kRowsPerStrip, length), length);
  if (rows == 0) return layout;
  const std::uint64_t per_plane = ceil_div(length, rows);
  if (per_plane * planes != layout.offsets.size()) return layout;
  const std::uint64_t row_bytes = ceil_div(width * per_pixel * bits, 8);
  for (std::uint64_t s = 0; s < layout.offsets.size(); ++s) {
    const std::uint64_t first_row = s % per_plane * rows;
    layout.sizes.push_back(std::min(rows, length - first_row) * row_bytes);
    layout.full_sizes.push_back(rows * row_bytes);
  }
  return layout;
}

// Empty when the Deflate stream of `count` bytes at `at` ends within them,
// its checksum right, having made `size` bytes (or `full_size`; any number
// where `size` is 0).
std::string inflate_problem(TiffBytes& tiff, std::uint64_t at, std::uint64_t count,
                            std::uint64_t size, std::uint64_t full_size) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return "zlib cannot start";
  std::vector<unsigned char> in(std::min<std::uint64_t>(count, 1 << 16)), out(1 << 16);
  const std::uint64_t most = size == 0 ? ~std::uint64_t(0) : std::max(size, full_size);
  std::uint64_t made = 0;
  int status = Z_OK;
  while (status == Z_OK) {
    if (stream.avail_in == 0) {
      if (count == 0) break;
      const std::uint64_t piece = std::min<std::uint64_t>(count, in.size());
      if (!tiff.read(at, in.data(), piece)) break;
      at += piece;
      count -= piece;
      stream.next_in = in.data();
      stream.avail_in = uInt(piece);
    }
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    status = inflate(&stream, Z_NO_FLUSH);
    made += out.size() - stream.avail_out;
    if (made > most) break;
    if (status == Z_BUF_ERROR && stream.avail_in == 0) status = Z_OK;  // wants more input
  }
  const std::string reason = stream.msg ? stream.msg : "";
  inflateEnd(&stream);
  if (made > most)
    return "inflates to more than the " + std::to_string(most) + " bytes its rows take";
  if (status != Z_STREAM_END)
    return status == Z_OK ? "its data stop before its end"
                          : "does not inflate: " + (reason.empty() ? "zlib error" : reason);
  if (size != 0 && made != size && made != full_size)
    return "inflates to " + std::to_string(made) + " bytes, not the " + std::to_string(size) +
           " its rows take";
  return {};
}

}  // namespace

std::string tiff_strip_problem(const std::string& path) {
  TiffBytes tiff(path);
  const std::optional<Fields> fields = first_directory(tiff);
  if (!fields) return {};
  const std::optional<Layout> layout = layout_of(*fields);
  if (!layout) return {};
  const std::size_t strips = layout->offsets.size();
  const auto name = [&](std::size_t s) {
    return std::string(layout->kind) + " " + std::to_string(s + 1) + " of " +
           std::to_string(strips);
  };
  const std::string file_size = std::to_string(tiff.size()) + " bytes";
  for (std::size_t s = 0; s < strips; ++s) {
    const std::uint64_t at = layout->offsets[s], count = layout->counts[s];
    if (count == 0) return "it holds no bytes of " + name(s);
    if (at >= tiff.size()) return "it ends before " + name(s) + ", after " + file_size;
    if (count > tiff.size() - at) return "it ends inside " + name(s) + ", after " + file_size;
  }
  if (!layout->deflate) return {};
  for (std::size_t s = 0; s < strips; ++s) {
    const bool sized = !layout->sizes.empty();
    const std::string problem =
        inflate_problem(tiff, layout->offsets[s], layout->counts[s], sized ? layout->sizes[s] : 0,
                        sized ? layout->full_sizes[s] : 0);
    if (!problem.empty()) return name(s) + " " + problem;
  }
  return {};
}

}  // namespace fxhost
