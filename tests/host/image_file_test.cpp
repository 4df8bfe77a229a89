// Images a user may hand the host damaged: each is refused with one line
// saying why, none of the image libraries' own output reaches standard
// error, and (under LeakSanitizer) nothing of the refusal leaks. Files whose
// tables claim far more than their images hold cost what the images hold.
#include "host/scene/image_file.h"

#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/scene/opened_tiff.h"
#include "host/scene/png_chunks.h"
#include "host/scene/tiff_strips.h"
#include "jpeg_pictures.h"
#include "jpeg_strip_cut.h"
#include "png_bytes.h"
#include "raw_strips_tiff.h"
#include "support/named_case.h"
#include "temp_folder.h"
#include "tiff_variants.h"

namespace {

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The colour channel `i` of the pixels the test images hold: scattered, so
// that the pixels fill most of the file.
unsigned channel_value(std::size_t i) { return unsigned(i * 2654435761u >> 13) % 256; }

// A small opaque image of the given kind as the host writes it, 32 pixels
// wide.
std::string good_bytes(const std::string& folder, const std::string& extension,
                       A_long height = 32) {
  const std::string path = folder + "/good." + extension;
  std::vector<float> argb(std::size_t(32) * height * 4);
  for (std::size_t i = 0; i < argb.size(); ++i)
    argb[i] = i % 4 == 0 ? 1.0f : float(channel_value(i)) / 255.0f;
  fxhost::write_image_file(path, fxhost::LayerPixels(32, height, std::move(argb)), 8);
  return read_bytes(path);
}

std::string cut_at(const std::string& bytes, std::size_t size) { return bytes.substr(0, size); }

std::string flipped_at(std::string bytes, std::size_t at) {
  bytes.at(at) = static_cast<char>(bytes.at(at) ^ 0x5a);
  return bytes;
}

struct Damaged {
  std::string name;
  std::string extension;
  std::function<std::string(const std::string&)> damage;
  std::string reason;
  A_long height = 32;  // of the image damaged
};

// Why the host refuses the image at `path` ("" when it reads it), checked
// to be one short line (the libraries' words at most once each, and not
// all of them) with nothing from the libraries on standard error.
std::string refusal_of(const std::string& path) {
  std::string reason;
  testing::internal::CaptureStderr();
  try {
    fxhost::read_image_file(path);
  } catch (const std::runtime_error& e) {
    reason = e.what();
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
  EXPECT_LE(reason.size(), 200u) << reason;
  return reason;
}

class DamagedImage : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedImage, IsRefusedInOneLineAndTheLibrariesSayNothing) {
  const Damaged& c = GetParam();
  const std::string folder = new_folder("image_file_");
  const std::string path = folder + "/damaged." + c.extension;
  std::ofstream(path, std::ios::binary) << c.damage(good_bytes(folder, c.extension, c.height));
  const std::string reason = refusal_of(path);
  EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
}

std::size_t chunk_at(const std::string& png, const char* type) { return png.find(type) - 4; }

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedImage,
    ::testing::Values(
        Damaged{"png_cut_in_its_header", "png", [](const std::string& b) { return cut_at(b, 20); },
                "the PNG file ends inside its IHDR chunk, after 20 bytes"},
        Damaged{"png_cut_in_its_pixels", "png",
                [](const std::string& b) { return cut_at(b, chunk_at(b, "IDAT") + 12); },
                "the PNG file ends inside its IDAT chunk"},
        Damaged{"png_cut_before_its_end", "png",
                [](const std::string& b) { return cut_at(b, chunk_at(b, "IEND")); },
                "before its IEND chunk"},
        Damaged{"png_with_a_damaged_header", "png",
                [](const std::string& b) { return flipped_at(b, 19); },
                "not an image OpenImageIO reads: PNG read error: IHDR: CRC error"},
        Damaged{"png_with_damaged_pixels", "png",
                [](const std::string& b) { return flipped_at(b, chunk_at(b, "IDAT") + 10); },
                "cannot read its pixels, a damaged or cut-short PNG file: PNG read error: IDAT"},
        // Its libraries complain of every strip it lacks.
        Damaged{"tiff_cut_short", "tif",
                [](const std::string& b) { return cut_at(b, b.size() * 2 / 3); },
                "cannot read its pixels, a damaged or cut-short TIFF file: ", 2048}),
    CaseName());

// A TIFF of many strips at `depth` bits, as the host writes its frames:
// Deflate, 32 rows a strip; 17 strips of a frame the size of the demo.
std::string multi_strip_tiff(const std::string& folder, int depth) {
  const std::string path = folder + "/good.tif";
  const A_long width = 960, height = 540;
  // Smooth with a little grain, as a photograph is, so that the strips
  // take Deflate's coded blocks.
  std::vector<float> argb(std::size_t(width) * height * 4);
  for (std::size_t i = 0; i < argb.size(); ++i) {
    const std::size_t p = i / 4, x = p % width, y = p / width;
    argb[i] = i % 4 == 0 ? 1.0f
                         : 0.5f + 0.4f * std::sin(0.01f * float(x * (i % 4)) + 0.013f * float(y)) +
                               float(channel_value(i) % 16) / 1024.0f;
  }
  fxhost::write_image_file(path, fxhost::LayerPixels(width, height, std::move(argb)), depth);
  return read_bytes(path);
}

std::vector<float> pixels_of(const fxhost::LayerPixels& pixels) {
  const PF_EffectWorld world = pixels.world(32);
  const auto* p = static_cast<const float*>(world.data);
  return std::vector<float>(p, p + std::size_t(pixels.width()) * pixels.height() * 4);
}

// A multi-strip TIFF cut short or with bits flipped is refused in one line,
// the same each time it is read, or (a flip the format cannot show) read
// with the pixels it had.
struct DamagedTiff {
  std::string name;
  int depth;
  bool cut;  // else a few bits flipped at a fixed seed
};

class DamagedMultiStripTiff : public ::testing::TestWithParam<DamagedTiff> {};

TEST_P(DamagedMultiStripTiff, IsRefusedInOneLineEveryTime) {
  const DamagedTiff& c = GetParam();
  constexpr int kFiles = 12, kReads = 4;
  const std::string folder = new_folder("image_file_");
  const std::string good = multi_strip_tiff(folder, c.depth);
  const std::vector<float> whole = pixels_of(*fxhost::read_image_file(folder + "/good.tif"));
  for (int f = 0; f < kFiles; ++f) {
    std::string damaged = good;
    std::string how;
    if (c.cut) {
      // From within the first strips to 1000 bytes short of the end.
      const std::size_t size = f + 1 < kFiles ? good.size() * (f + 1) / kFiles : good.size() - 1000;
      damaged.resize(size);
      how = "cut to " + std::to_string(size) + " bytes";
    } else {
      // Bits of the strips, past the directory at the file's start.
      std::mt19937 random(f);
      std::uniform_int_distribution<std::size_t> bit(good.size() / 8 * 8, good.size() * 8 - 1);
      how = "bits flipped:";
      for (int n = 0; n < 1 + f % 4; ++n) {
        const std::size_t b = bit(random);
        damaged[b / 8] = static_cast<char>(damaged[b / 8] ^ (1 << b % 8));
        how += " " + std::to_string(b);
      }
    }
    const std::string path = folder + "/damaged.tif";
    std::ofstream(path, std::ios::binary) << damaged;
    std::string first_reason;
    for (int r = 0; r < kReads; ++r) {
      testing::internal::CaptureStderr();
      std::string reason;
      try {
        // A flip the format cannot show (a padding bit) leaves the pixels
        // as they were.
        EXPECT_EQ(pixels_of(*fxhost::read_image_file(path)), whole) << how;
      } catch (const std::runtime_error& e) {
        reason = e.what();
        EXPECT_NE(reason.find("a damaged or cut-short TIFF file: "), std::string::npos)
            << how << ": " << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << how << ": " << reason;
        EXPECT_LE(reason.size(), 200u) << how << ": " << reason;
      }
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << how;
      if (r == 0) first_reason = reason;
      EXPECT_EQ(reason, first_reason) << how;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedMultiStripTiff,
                         ::testing::Values(DamagedTiff{"cut_8_bits", 8, true},
                                           DamagedTiff{"cut_16_bits", 16, true},
                                           DamagedTiff{"flipped_8_bits", 8, false},
                                           DamagedTiff{"flipped_16_bits", 16, false}),
                         CaseName());

// A classic little-endian TIFF of a 16 x 16 grey image, 8 bits, Deflate,
// one strip of 16 rows: its strip table lists `entries` offsets and byte
// counts, each of them `strip_at` and `strip`'s size, after `data` (which
// holds the strip at 8); its directory lists the strip offsets `repeats`
// times over.
std::string grey_deflate_tiff(const std::string& data, std::uint32_t strip_at,
                              std::uint32_t strip_size, std::uint32_t entries,
                              std::uint32_t repeats = 1) {
  std::string file = "II";
  const auto put16 = [&](std::uint16_t v) { file.append(reinterpret_cast<const char*>(&v), 2); };
  const auto put32 = [&](std::uint32_t v) { file.append(reinterpret_cast<const char*>(&v), 4); };
  put16(42);
  put32(0);  // the directory's place, below
  file += data;
  const auto table_at = std::uint32_t(file.size());
  for (std::uint32_t i = 0; i < entries; ++i) put32(strip_at);
  const auto counts_at = std::uint32_t(file.size());
  for (std::uint32_t i = 0; i < entries; ++i) put32(strip_size);
  const auto directory_at = std::uint32_t(file.size());
  std::memcpy(&file[4], &directory_at, 4);
  const auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                         std::uint32_t value) {
    put16(tag);
    put16(type);
    put32(count);
    put32(value);
  };
  constexpr std::uint16_t kShort = 3, kLong = 4;
  put16(std::uint16_t(8 + repeats));
  entry(256, kLong, 1, 16);  // width
  entry(257, kLong, 1, 16);  // length
  entry(258, kShort, 1, 8);  // bits per sample
  entry(259, kShort, 1, 8);  // Deflate
  entry(262, kShort, 1, 1);  // black is zero
  for (std::uint32_t r = 0; r < repeats; ++r) entry(273, kLong, entries, table_at);
  entry(277, kShort, 1, 1);  // samples per pixel
  entry(278, kLong, 1, 16);  // rows per strip
  entry(279, kLong, entries, counts_at);
  put32(0);
  return file;
}

// A strip table that lists a thousand strips where the image has one, each
// of them a Deflate stream of 64 MiB of zeros: what is read and inflated is
// the image's one strip, and no more of it than its rows take.
TEST(HostileImage, ATiffStripTableListingOneLargeStreamOftenCostsItsImage) {
  const std::string folder = new_folder("image_file_");
  const std::string path = folder + "/zeros.tif";
  const std::string stream = deflated(std::string(64 << 20, '\0'));
  write_file(path, grey_deflate_tiff(stream, 8, std::uint32_t(stream.size()), 1000));
  const std::uint64_t file_size = 8 + stream.size() + 8000 + 2 + 9 * 12 + 4;
  const fxhost::TiffStripCheck check = fxhost::check_tiff_strips(path);
  EXPECT_EQ(check.problem, "strip 1 of 1 inflates to more than the 256 bytes its rows take");
  EXPECT_LE(check.bytes_read, 2 * file_size);
  EXPECT_LE(check.bytes_inflated, 257u);
  try {
    fxhost::read_image_file(path);
    ADD_FAILURE() << "read";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot read its pixels, a damaged or cut-short TIFF file: " + check.problem);
  }
}

// A directory that lists the strip offsets 2000 times over, each listing
// half a million of them: read as the one image it holds, the directory's
// values read once.
TEST(HostileImage, ATiffDirectoryRepeatingATagIsReadOnce) {
  const std::string folder = new_folder("image_file_");
  const std::string path = folder + "/repeated.tif";
  const std::string stream = deflated(std::string(256, '\x80'));
  const std::string file =
      grey_deflate_tiff(stream, 8, std::uint32_t(stream.size()), 1 << 19, 2000);
  write_file(path, file);
  const fxhost::TiffStripCheck check = fxhost::check_tiff_strips(path);
  EXPECT_EQ(check.problem, "");
  EXPECT_LE(check.bytes_read, 2 * file.size());
  const auto pixels = fxhost::read_image_file(path);
  const PF_EffectWorld world = pixels->world(8);
  const auto* p = static_cast<const PF_Pixel*>(world.data);
  EXPECT_EQ(p[0].red, 128);
  EXPECT_EQ(p[255].blue, 128);
}

// A PNG whose header is followed by zeros, as a download that stopped
// leaves a file it had made at its whole size: refused where its chunks
// stop, after reading no more than the start of the file.
TEST(HostileImage, APngOfZerosAfterItsHeaderIsRefusedWhereItsChunksStop) {
  const std::string folder = new_folder("image_file_");
  const std::string path = folder + "/zeros.png";
  const std::string png = good_bytes(folder, "png");
  const std::size_t header_end = chunk_at(png, "IHDR") + 8 + 13 + 4;
  write_file(path, png.substr(0, header_end));
  ASSERT_EQ(truncate(path.c_str(), off_t(1) << 30), 0);
  const fxhost::PngChunkWalk walk = fxhost::walk_png_chunks(path);
  EXPECT_EQ(walk.problem, "the PNG file holds no chunk at byte 33, after its IHDR chunk");
  EXPECT_LE(walk.bytes_read, std::uint64_t(1) << 16);
  try {
    fxhost::read_image_file(path);
    ADD_FAILURE() << "read";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), walk.problem);
  }
}

TEST(ImageFile, AWholeImageReadsBackAsItWasWritten) {
  const std::string folder = new_folder("image_file_");
  good_bytes(folder, "png");
  const auto pixels = fxhost::read_image_file(folder + "/good.png");
  ASSERT_EQ(pixels->width(), 32);
  ASSERT_EQ(pixels->height(), 32);
  const PF_EffectWorld world = pixels->world(8);
  const auto* p = static_cast<const PF_Pixel*>(world.data);
  for (std::size_t i : {0u, 5u, 1023u}) {
    EXPECT_EQ(p[i].alpha, 255);
    EXPECT_EQ(p[i].red, channel_value(i * 4 + 1));
    EXPECT_EQ(p[i].green, channel_value(i * 4 + 2));
    EXPECT_EQ(p[i].blue, channel_value(i * 4 + 3));
  }
}

// A classic little-endian TIFF of a 16 x 16 grey image, 8 bits, one strip
// of `strip` (encoded with `compression`) at the very end of the file, its
// byte count `extra` bytes more than the strip.
std::string strip_last_tiff(std::uint16_t compression, const std::string& strip,
                            std::uint32_t extra) {
  std::string file = "II";
  const auto put16 = [&](std::uint16_t v) { file.append(reinterpret_cast<const char*>(&v), 2); };
  const auto put32 = [&](std::uint32_t v) { file.append(reinterpret_cast<const char*>(&v), 4); };
  const auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
    put16(tag);
    put16(type);
    put32(1);
    put32(value);
  };
  constexpr std::uint16_t kShort = 3, kLong = 4, kEntries = 9;
  constexpr std::uint32_t kStripAt = 8 + 2 + kEntries * 12 + 4;
  put16(42);
  put32(8);
  put16(kEntries);
  entry(256, kLong, 16);  // width
  entry(257, kLong, 16);  // length
  entry(258, kShort, 8);  // bits per sample
  entry(259, kShort, compression);
  entry(262, kShort, 1);  // black is zero
  entry(273, kLong, kStripAt);
  entry(277, kShort, 1);  // samples per pixel
  entry(278, kLong, 16);  // rows per strip
  entry(279, kLong, std::uint32_t(strip.size()) + extra);
  put32(0);
  return file + strip;
}

// The rows of the 16 x 16 grey image of strip_last_tiff: 0, 1, 2, ...
std::string grey_ramp() {
  std::string bytes(256, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i);
  return bytes;
}

// LZW as TIFF has it (9 to 12 bits a code, first bit highest, the code
// width growing a code early), by the plainest encoder: a code a byte,
// cleared before the table fills. Enough to make a strip of.
std::string lzw_encoded(const std::string& bytes) {
  std::string out;
  std::uint32_t buffer = 0;
  // The entry the decoder adds with the next code; it adds none with the
  // first code after a clear.
  int held = 0, width = 9, next = 257;
  const auto put = [&](std::uint32_t code) {
    buffer = buffer << width | code;
    held += width;
    while (held >= 8) {
      out += char(buffer >> (held - 8) & 0xff);
      held -= 8;
    }
  };
  put(256);  // clear
  for (unsigned char c : bytes) {
    put(c);
    // The decoder adds an entry for each code after the first.
    if (++next == 511) width = 10;
    if (next == 1023) width = 11;
    if (next == 2047) width = 12;
    if (next == 4093) {
      put(256);
      width = 9;
      next = 257;
    }
  }
  put(257);  // end of information
  if (held > 0) out += char(buffer << (8 - held) & 0xff);
  return out;
}

// A strip that ends exactly at the file's end is read; one whose byte count
// runs a byte past it is refused, naming it.
struct StripEnd {
  std::string name;
  std::uint16_t compression;
  std::uint32_t extra;
};

class StripAtTheEnd : public ::testing::TestWithParam<StripEnd> {};

TEST_P(StripAtTheEnd, IsWithinTheFileOrNot) {
  const StripEnd& c = GetParam();
  const std::string folder = new_folder("image_file_");
  const std::string path = folder + "/last.tif";
  const std::string strip = c.compression == 8 ? deflated(grey_ramp()) : lzw_encoded(grey_ramp());
  const std::string file = strip_last_tiff(c.compression, strip, c.extra);
  write_file(path, file);
  const std::string problem = fxhost::check_tiff_strips(path).problem;
  if (c.extra == 0) {
    EXPECT_EQ(problem, "");
    const auto pixels = fxhost::read_image_file(path);
    const PF_EffectWorld world = pixels->world(8);
    const auto* p = static_cast<const PF_Pixel*>(world.data);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(p[i].green, i);
  } else {
    EXPECT_EQ(problem,
              "it ends inside strip 1 of 1, after " + std::to_string(file.size()) + " bytes");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StripAtTheEnd,
                         ::testing::Values(StripEnd{"deflate_to_the_end", 8, 0},
                                           StripEnd{"deflate_a_byte_past", 8, 1},
                                           StripEnd{"lzw_to_the_end", COMPRESSION_LZW, 0},
                                           StripEnd{"lzw_a_byte_past", COMPRESSION_LZW, 1}),
                         CaseName());

// A Deflate strip whose table gives it a megabyte, a stream that makes
// nothing all the way (empty stored blocks): no more of it is read than
// Deflate could need for the 256 bytes its rows take.
TEST(HostileImage, ALongDeflateStripIsReadNoFurtherThanItsRowsNeed) {
  const std::string folder = new_folder("image_file_");
  const std::string path = folder + "/empty_blocks.tif";
  std::string stream = "\x78\x01";  // zlib's header
  // A block header of three bits (not the last, stored) padded to a byte,
  // then a length of 0 and its complement.
  const std::string empty_block("\x00\x00\x00\xff\xff", 5);
  for (int i = 0; i < 200000; ++i) stream += empty_block;
  // Two entries of the table, as the builder writes a table apart.
  write_file(path, grey_deflate_tiff(stream, 8, std::uint32_t(stream.size()), 2));
  const fxhost::TiffStripCheck check = fxhost::check_tiff_strips(path);
  EXPECT_EQ(check.problem,
            "strip 1 of 1 does not end its Deflate stream within the 6656 bytes its rows could "
            "need");
  EXPECT_EQ(check.bytes_inflated, 0u);
  // The directory, and ten times the rows and 4096 bytes of the stream.
  EXPECT_LE(check.bytes_read, 1024u + 256 * 10 + 4096);
}

struct CloseTiff {
  void operator()(TIFF* t) const { TIFFClose(t); }
};

// Files whose headers claim more pixels than their data can hold, as a
// download that stopped or a hostile file may: each is refused for its
// data, before the host makes room for the pixels, having read no more
// than the file. (Run as fxhost under a memory limit far below what the
// pixels would take, they are refused the same way: bad_file_cli_test.)
struct ShortData {
  std::string name;
  // Writes the file in the folder and gives its path.
  std::function<std::string(const std::string& folder)> make;
  std::string reason;  // the start of it, for a reason in libtiff's words
};

class DataShortOfItsPixels : public ::testing::TestWithParam<ShortData> {};

TEST_P(DataShortOfItsPixels, IsRefusedForItsData) {
  const ShortData& c = GetParam();
  const std::string path = c.make(new_folder("image_file_"));
  const std::string reason = refusal_of(path);
  EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason) << reason;
  const std::uint64_t file_size = read_bytes(path).size();
  if (path.substr(path.size() - 4) == ".tif") {
    const fxhost::TiffStripCheck check = fxhost::check_tiff_strips(path);
    EXPECT_LE(check.bytes_read, 2 * file_size);
    EXPECT_EQ(check.bytes_inflated + check.bytes_decoded, 0u);
  } else {
    EXPECT_LE(fxhost::walk_png_chunks(path).bytes_read, file_size);
  }
}

const std::string kShortPng = "cannot read its pixels, a damaged or cut-short PNG file: ";
const std::string kShortTiff = "cannot read its pixels, a damaged or cut-short TIFF file: ";

// A PNG of the given layout whose IDAT chunk holds 17 bytes.
std::function<std::string(const std::string&)> png_of_17_bytes(std::uint32_t width,
                                                               std::uint32_t height,
                                                               int colour_type, int depth,
                                                               bool interlaced) {
  return [=](const std::string& folder) {
    const std::string path = folder + "/short.png";
    write_file(path, png_file(width, height, colour_type, depth, interlaced, std::string(17, 'x')));
    return path;
  };
}

// An RGB TIFF of 4000 x 2500 pixels in two strips of `bytes` bytes each.
std::function<std::string(const std::string&)> tiff_of_two_strips(std::uint16_t compression,
                                                                  std::size_t bytes) {
  return [=](const std::string& folder) {
    return raw_strips_tiff(folder + "/short.tif", {4000, 2500, 3, compression, 1250},
                           [&](std::uint32_t) { return std::string(bytes, '\x01'); });
  };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataShortOfItsPixels,
    ::testing::Values(
        // A byte of Deflate inflates to 1032 at the most; the rows each
        // take a byte more, naming their filter.
        ShortData{"png_rgba", png_of_17_bytes(4000, 2500, 6, 8, false),
                  kShortPng + "its IDAT chunks hold 17 bytes, which inflate to 17544 at the most, "
                              "not the 40002500 its 4000 x 2500 pixels take"},
        // Seven passes over the pixels, each row of each with its filter.
        ShortData{"png_grey_interlaced", png_of_17_bytes(300, 200, 0, 8, true),
                  kShortPng + "its IDAT chunks hold 17 bytes, which inflate to 17544 at the most, "
                              "not the 60375 its 300 x 200 pixels take"},
        // Two pixels to a byte, before the palette makes them colours.
        ShortData{"png_palette_of_4_bits", png_of_17_bytes(300, 200, 3, 4, false),
                  kShortPng + "its IDAT chunks hold 17 bytes, which inflate to 17544 at the most, "
                              "not the 30200 its 300 x 200 pixels take"},
        ShortData{"tiff_uncompressed", tiff_of_two_strips(COMPRESSION_NONE, 16),
                  kShortTiff + "strip 1 of 2 holds 16 bytes, not the 15000000 its rows take"},
        // Six codes of 9 bits, of at most 1, 2, ... 6 bytes.
        ShortData{"tiff_lzw", tiff_of_two_strips(COMPRESSION_LZW, 7),
                  kShortTiff + "strip 1 of 2 holds 7 bytes, which LZW decodes to 21 at the most, "
                               "not the 15000000 its rows take"},
        ShortData{"tiff_packbits", tiff_of_two_strips(COMPRESSION_PACKBITS, 7),
                  kShortTiff + "strip 1 of 2 holds 7 bytes, which PackBits decodes to 448 at the "
                               "most, not the 15000000 its rows take"},
        // No bound for JPEG: libtiff decodes the strip into room for one.
        ShortData{"tiff_jpeg", tiff_of_two_strips(COMPRESSION_JPEG, 7),
                  kShortTiff + "libtiff cannot decode strip 1 of 2: "}),
    CaseName());

// The first channel of the pixels that is not that of opaque black; -1
// for none.
long first_not_black(const fxhost::LayerPixels& pixels) {
  const std::vector<float> read = pixels_of(pixels);
  for (std::size_t i = 0; i < read.size(); ++i)
    if (read[i] != (i % 4 == 0 ? 1.0f : 0.0f)) return long(i);
  return -1;
}

// Zeros, which each code packs the most of into a byte: read at every
// compression, the bound each is checked against being no tighter than its
// code. 1024 x 64 grey pixels, one strip: PackBits makes each 128 bytes of
// a row two bytes, its bound exactly; LZW's codes each one byte longer
// than the last, as long as its bound allows.
class ZerosTiff : public ::testing::TestWithParam<std::uint16_t> {};

TEST_P(ZerosTiff, IsReadAsZeros) {
  const std::string folder = new_folder("image_file_");
  const std::string path = folder + "/zeros.tif";
  {
    const std::unique_ptr<TIFF, CloseTiff> t(TIFFOpen(path.c_str(), "w"));
    ASSERT_TRUE(t);
    TIFFSetField(t.get(), TIFFTAG_IMAGEWIDTH, 1024);
    TIFFSetField(t.get(), TIFFTAG_IMAGELENGTH, 64);
    TIFFSetField(t.get(), TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t.get(), TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t.get(), TIFFTAG_COMPRESSION, GetParam());
    TIFFSetField(t.get(), TIFFTAG_ROWSPERSTRIP, 64);
    std::vector<unsigned char> zeros(1024 * 64, 0);
    ASSERT_GE(TIFFWriteEncodedStrip(t.get(), 0, zeros.data(), tmsize_t(zeros.size())), 0);
    ASSERT_TRUE(TIFFWriteDirectory(t.get()));
  }
  EXPECT_EQ(fxhost::check_tiff_strips(path).problem, "");
  EXPECT_EQ(first_not_black(*fxhost::read_image_file(path)), -1);
}

INSTANTIATE_TEST_SUITE_P(Compressions, ZerosTiff,
                         ::testing::Values(COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_PACKBITS,
                                           std::uint16_t(8)),
                         [](const auto& info) {
                           switch (info.param) {
                             case COMPRESSION_NONE:
                               return std::string("uncompressed");
                             case COMPRESSION_LZW:
                               return std::string("lzw");
                             case COMPRESSION_PACKBITS:
                               return std::string("packbits");
                             default:
                               return std::string("deflate");
                           }
                         });

// A PNG of zeros deflated as tightly as zlib does, near Deflate's most of
// 1032 bytes from one: read, its data enough for its pixels.
TEST(ImageFile, APngOfZerosDeflatedAtMostIsRead) {
  const std::string folder = new_folder("image_file_");
  const std::string path = folder + "/zeros.png";
  constexpr std::uint32_t kSide = 2048;
  const std::string rows(std::size_t(kSide) * (1 + kSide), '\0');  // filter 0, then grey 0
  const std::string idat = deflated(rows);
  ASSERT_GT(rows.size() / idat.size(), 1000u);
  write_file(path, png_file(kSide, kSide, 0, 8, false, idat));
  EXPECT_EQ(first_not_black(*fxhost::read_image_file(path)), -1);
}

// Layouts OpenImageIO takes otherwise than libtiff, or cannot read at all,
// are refused in one line naming the layout; a file OpenImageIO cannot read
// whose data libtiff cannot decode either is damaged.
struct RefusedLayout {
  std::string name;
  std::function<void(TIFF*)> write;
  std::string reason;
};

class TiffOfALayout : public ::testing::TestWithParam<RefusedLayout> {};

TEST_P(TiffOfALayout, IsRefusedNamingIt) {
  const RefusedLayout& c = GetParam();
  const std::string path = new_folder("image_file_") + "/layout.tif";
  {
    const std::unique_ptr<TIFF, CloseTiff> t(TIFFOpen(path.c_str(), "w"));
    ASSERT_TRUE(t);
    c.write(t.get());
    ASSERT_TRUE(TIFFWriteDirectory(t.get()));
  }
  const std::string reason = refusal_of(path);
  EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason) << reason;
}

// A valid TIFF of YCbCr subsampled 2 x 2 in uncompressed tiles of 16 x 16
// pixels, all grey, which libtiff reads and OpenImageIO 2.4 does not.
void write_tiled_ycbcr(TIFF* t) {
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 53);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, 37);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
  TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
  TIFFSetField(t, TIFFTAG_TILEWIDTH, 16);
  TIFFSetField(t, TIFFTAG_TILELENGTH, 16);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  std::string grey(std::size_t(TIFFTileSize(t)), '\x80');
  for (std::uint32_t n = 0; n < TIFFNumberOfTiles(t); ++n)
    TIFFWriteRawTile(t, n, grey.data(), tmsize_t(grey.size()));
}

// An image 53 x 37 of `samples` samples (of 8 bits, or 1 where the file
// leaves out its BitsPerSample) in LZW strips of 8 rows, or tiles of 16 x
// 16, each holding as many bytes as its rows take, every one of them 0xff:
// a code no LZW decoder has in its table yet.
std::function<void(TIFF*)> lzw_junk(std::uint16_t photometric, int samples, bool tiled,
                                    bool bits_tag = true) {
  return [=](TIFF* t) {
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 53);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 37);
    if (bits_tag) TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    if (photometric == PHOTOMETRIC_YCBCR) TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    if (tiled) {
      TIFFSetField(t, TIFFTAG_TILEWIDTH, 16);
      TIFFSetField(t, TIFFTAG_TILELENGTH, 16);
    } else {
      TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 8);
    }
    std::string junk(std::size_t(tiled ? TIFFTileSize(t) : TIFFStripSize(t)), '\xff');
    for (std::uint32_t s = 0; s < (tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t)); ++s)
      if (tiled)
        TIFFWriteRawTile(t, s, junk.data(), tmsize_t(junk.size()));
      else
        TIFFWriteRawStrip(t, s, junk.data(), tmsize_t(junk.size()));
  };
}

const std::string kDamagedTiff = "cannot read its pixels, a damaged or cut-short TIFF file: ";

INSTANTIATE_TEST_SUITE_P(
    Cases, TiffOfALayout,
    ::testing::Values(
        // The BitsPerSample left out is 1, which OpenImageIO takes for 8,
        // and libtiff's RGBA interface reads no 1-bit RGB.
        RefusedLayout{"rgb_of_1_bit_without_its_bits_tag",
                      [](TIFF* t) {
                        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 16);
                        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 4);
                        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
                        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
                        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 4);
                        std::string bits(6 * 4, '\x5a');
                        TIFFWriteEncodedStrip(t, 0, bits.data(), tmsize_t(bits.size()));
                      },
                      "OpenImageIO would take it for 3 samples of 8 bits, not the file's RGB, 3 "
                      "samples of 1 bit, strips, no compression"},
        RefusedLayout{"tiled_ycbcr", write_tiled_ycbcr,
                      "OpenImageIO cannot read a TIFF of its layout: YCbCr subsampled 2 x 2, 3 "
                      "samples of 8 bits, tiles, no compression"},
        // Strips of junk, bytes enough for their rows, that neither library
        // decodes: damage, not a layout.
        RefusedLayout{"grey_lzw_strips_of_junk", lzw_junk(PHOTOMETRIC_MINISBLACK, 1, false),
                      kDamagedTiff},
        // OpenImageIO reads these layouts through libtiff's RGBA interface
        // and goes on past a strip it cannot decode, without a word.
        RefusedLayout{"ycbcr_lzw_strips_of_junk", lzw_junk(PHOTOMETRIC_YCBCR, 3, false),
                      kDamagedTiff + "libtiff cannot decode strip 1 of 5: "},
        RefusedLayout{"ycbcr_lzw_tiles_of_junk", lzw_junk(PHOTOMETRIC_YCBCR, 3, true),
                      kDamagedTiff + "libtiff cannot decode tile 1 of 12: "},
        RefusedLayout{"cielab_lzw_strips_of_junk", lzw_junk(PHOTOMETRIC_CIELAB, 3, false),
                      kDamagedTiff + "libtiff cannot decode strip 1 of 5: "},
        // Read by libtiff's RGBA interface, which stops at the first band
        // it cannot decode.
        RefusedLayout{"grey_1_bit_without_its_bits_tag_lzw_of_junk",
                      lzw_junk(PHOTOMETRIC_MINISBLACK, 1, false, false),
                      kDamagedTiff + "libtiff cannot decode rows 1 to 8: "},
        // Two inks OpenImageIO would take for grey and its alpha.
        RefusedLayout{"two_inks",
                      [](TIFF* t) {
                        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 16);
                        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 4);
                        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
                        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 2);
                        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
                        TIFFSetField(t, TIFFTAG_INKSET, INKSET_MULTIINK);
                        TIFFSetField(t, TIFFTAG_NUMBEROFINKS, 2);
                        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 4);
                        std::string inks(16 * 4 * 2, '\x40');
                        TIFFWriteEncodedStrip(t, 0, inks.data(), tmsize_t(inks.size()));
                      },
                      "the host reads inks as CMYK in 4 samples or more, not the file's inks "
                      "other than CMYK, 2 samples of 8 bits, strips, no compression"}),
    CaseName());

// A strip or tile cut to half its bytes, as a copy that stopped leaves one,
// is refused in one line naming it; one whose decoder finds the cut
// (zlib's, or libjpeg's, which fills the rest of the strip with grey and
// says so only in a warning) is refused by the check of the strips, before
// the pixels are made.
struct CutStrip {
  std::string name;
  std::string variant;  // of tiff_variants()
  std::uint32_t cut;    // the strip or tile, from 0
  std::string reason;
  bool by_the_check;
};

class TiffCutShort : public ::testing::TestWithParam<CutStrip> {};

TEST_P(TiffCutShort, IsRefusedNamingTheStrip) {
  const CutStrip& c = GetParam();
  const std::string path = new_folder("image_file_") + "/cut.tif";
  write_tiff_variant_cut(tiff_variant(c.variant), path, c.cut);
  EXPECT_EQ(refusal_of(path), kDamagedTiff + c.reason);
  EXPECT_EQ(fxhost::check_tiff_strips(path).problem, c.by_the_check ? c.reason : "");
}

const std::string kJpegCut = " is damaged: Premature end of JPEG file";

INSTANTIATE_TEST_SUITE_P(
    Cases, TiffCutShort,
    ::testing::Values(
        CutStrip{"deflate_strip", "rgba_8_unassociated_strips_deflate", 1,
                 "strip 2 of 5 ends inside its Deflate stream", true},
        // libtiff's own words name the strip it decodes, which a tile is not.
        CutStrip{"lzw_tile", "rgba_8_associated_tiles_lzw", 4,
                 "libtiff cannot decode tile 5 of 12: LZWDecode: not terminated with EOI code",
                 false},
        CutStrip{"jpeg_ycbcr_strip", "jpeg_ycbcr", 1, "strip 2 of 3" + kJpegCut, true},
        CutStrip{"jpeg_rgb_last_strip", "jpeg_rgb", 2, "strip 3 of 3" + kJpegCut, true},
        CutStrip{"jpeg_cmyk_tile", "cmyk_8_tiles_jpeg", 5, "tile 6 of 12" + kJpegCut, true},
        // The alpha plane's second strip.
        CutStrip{"jpeg_cmyk_alpha_plane", "cmyk_alpha_8_unassociated_separate_planes_jpeg", 13,
                 "strip 14 of 15" + kJpegCut, true}),
    CaseName());

// A grey TIFF claiming many pixels in one JPEG strip or tile that stops
// 64 bytes after its scan header, some 500 bytes in all: refused for the
// cut by a check that decodes no more of it than what libjpeg makes of the
// data before the cut (a strip a row at a time, a tile first in a part of
// a megabyte), not the grey libjpeg would make of every pixel claimed, and
// that reads no more than the file.
struct JpegCut {
  std::string name;
  bool tiled;
  std::uint32_t side;
  std::string reason;
  std::uint64_t most_decoded;  // bytes
};

class JpegCutShort : public ::testing::TestWithParam<JpegCut> {};

TEST_P(JpegCutShort, CostsTheDataItHolds) {
  const JpegCut& c = GetParam();
  const std::string path = new_folder("image_file_") + "/cut.tif";
  write_jpeg_strip_cut(path, c.side, 64, c.tiled);
  const fxhost::TiffStripCheck check = fxhost::check_tiff_strips(path);
  EXPECT_EQ(check.problem, c.reason);
  EXPECT_LE(check.bytes_decoded, c.most_decoded);
  EXPECT_LE(check.bytes_read, 2 * read_bytes(path).size());
  EXPECT_EQ(refusal_of(path), kDamagedTiff + c.reason);
}

INSTANTIATE_TEST_SUITE_P(Cases, JpegCutShort,
                         ::testing::Values(
                             // 10^8 pixels claimed; a row of blocks is 8 rows.
                             JpegCut{"strip", false, 10000, "strip 1 of 1" + kJpegCut, 8 * 10000},
                             // 16 MiB claimed.
                             JpegCut{"tile", true, 4096, "tile 1 of 1" + kJpegCut, 1 << 20}),
                         CaseName());

// Where the image is read, each strip is decoded once by the check of the
// strips, where it decodes them, and once more by the host only where
// libtiff decodes the pixels (OpenImageIO decodes the others): the host's
// decoding in the whole reading is counted, not the check's alone. The
// check decodes the strips of a colour OpenImageIO reads past damage
// (YCbCr), where nothing else checks them whole: JPEG's as RGB, as libjpeg
// makes it of YCbCr; LZW's as stored; none of a Deflate strip, inflated
// whole by the check, nor of an uncompressed one. It decodes every JPEG
// strip or tile, those of CMYK and of alpha too, which libtiff decodes
// again into the pixels.
struct DecodedOnce {
  std::string name;
  std::string variant;    // of tiff_variants()
  std::uint64_t checked;  // bytes decoded by the check
  std::uint64_t read;     // by the host in the whole reading, the check's included
};

class StripsDecoded : public ::testing::TestWithParam<DecodedOnce> {};

TEST_P(StripsDecoded, OnceWhereTheImageIsRead) {
  const DecodedOnce& c = GetParam();
  const std::string folder = new_folder("image_file_");
  const std::string path = folder + "/image.tif";
  write_tiff_variant(tiff_variant(c.variant), path, folder + "/twin.png");
  const fxhost::TiffStripCheck check = fxhost::check_tiff_strips(path);
  EXPECT_EQ(check.problem, "");
  EXPECT_EQ(check.bytes_decoded, c.checked);
  const std::uint64_t before = fxhost::tiff_bytes_decoded();
  fxhost::read_image_file(path);
  EXPECT_EQ(fxhost::tiff_bytes_decoded() - before, c.read);
}

// 53 x 37 pixels; tiles of 16 x 16, 4 across and 3 down.
constexpr std::uint64_t kPixels = 53 * 37, kTiledPixels = 4 * 3 * 16 * 16;

INSTANTIATE_TEST_SUITE_P(
    Cases, StripsDecoded,
    ::testing::Values(
        // 3 bytes a pixel.
        DecodedOnce{"jpeg_ycbcr", "jpeg_ycbcr", kPixels * 3, kPixels * 3},
        // 27 blocks of 2 x 1 pixels a row, each 2 bytes of luma and 2 of
        // chroma, 37 rows.
        DecodedOnce{"lzw_ycbcr", "ycbcr_2x1_lzw", 27 * 4 * 37, 27 * 4 * 37},
        DecodedOnce{"deflate_ycbcr", "ycbcr_2x2_deflate", 0, 0},
        DecodedOnce{"uncompressed_ycbcr", "ycbcr_2x2_uncompressed", 0, 0},
        DecodedOnce{"jpeg_cmyk", "cmyk_8_strips_jpeg", kPixels * 4, 2 * kPixels * 4},
        DecodedOnce{"jpeg_rgba_tiles", "rgba_8_unassociated_tiles_jpeg", kTiledPixels * 4,
                    2 * kTiledPixels * 4},
        // Uncompressed, not decoded by the check; read through libtiff's
        // RGBA interface, 4 bytes a pixel.
        DecodedOnce{"rgba_interface", "grey_1_bit_without_its_bits_tag", 0, kPixels * 4}),
    CaseName());

// TIFF files of JPEG strips (or tiles) made by libjpeg apart from them. A
// picture smaller than the strip or tile it stands for lacks rows or
// columns of it, which libtiff tells only in a warning: the file is
// refused in one line naming it, before the pixels are made, having cost
// a row of the strip. A last strip coded at the full height of a strip,
// which libtiff reads, and warnings of libjpeg's that leave the pixels
// whole (a JFIF revision or an Adobe transform it does not know) leave the
// file readable, as its twin without them.
struct JpegStrips {
  std::string name;
  // Writes the file to `path`, or its twin without what the case is about.
  std::function<void(const std::string& path, bool twin)> make;
  std::string reason;  // "" for a file read as its twin
};

class JpegStripsOfTheirPictures : public ::testing::TestWithParam<JpegStrips> {};

TEST_P(JpegStripsOfTheirPictures, AreReadOrRefusedForWhatTheyHold) {
  const JpegStrips& c = GetParam();
  const std::string folder = new_folder("image_file_");
  const std::string path = folder + "/strips.tif", twin = folder + "/twin.tif";
  c.make(path, false);
  if (!c.reason.empty()) {
    const fxhost::TiffStripCheck check = fxhost::check_tiff_strips(path);
    EXPECT_EQ(check.problem, c.reason);
    // The first strip's first row, or its tile whole.
    EXPECT_LE(check.bytes_decoded, 32u * 32);
    EXPECT_EQ(refusal_of(path), kDamagedTiff + c.reason);
    return;
  }
  c.make(twin, true);
  ASSERT_EQ(refusal_of(path), "");
  EXPECT_EQ(pixels_of(*fxhost::read_image_file(path)), pixels_of(*fxhost::read_image_file(twin)));
}

// An image `width` x `height` of `samples` samples in JPEG strips of `rows`
// rows (or tiles of side `tile`), each the picture `picture` gives for it
// (counted from 0), in the file or its twin.
std::function<void(const std::string&, bool)> jpeg_strips(
    std::uint32_t width, std::uint32_t height, std::uint16_t samples, std::uint32_t rows,
    std::uint32_t tile, std::function<JpegPicture(std::uint32_t strip, bool twin)> picture) {
  return [=](const std::string& path, bool twin) {
    raw_strips_tiff(path, {width, height, samples, COMPRESSION_JPEG, rows, tile},
                    [&](std::uint32_t s) { return jpeg_picture(picture(s, twin)); });
  };
}

// Every strip or tile a picture of 16 x 16 pixels.
JpegPicture sixteen_square(std::uint32_t, bool) { return JpegPicture{16, 16}; }

// One strip 10000 x 16, mid grey, progressive (its twin of one scan).
std::function<JpegPicture(std::uint32_t, bool)> one_grey(bool arithmetic) {
  return [=](std::uint32_t, bool twin) {
    JpegPicture p{10000, 16, 1, !twin};
    p.arithmetic = arithmetic && !twin;
    p.flat = true;
    return p;
  };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JpegStripsOfTheirPictures,
    ::testing::Values(
        JpegStrips{"pictures_smaller_than_their_strips",
                   jpeg_strips(131, 80, 1, 16, 0, sixteen_square),
                   "strip 1 of 5 is damaged: Improper JPEG strip/tile size, expected 131x16, "
                   "got 16x16"},
        JpegStrips{"picture_smaller_than_its_tile", jpeg_strips(32, 32, 1, 0, 32, sixteen_square),
                   "tile 1 of 1 is damaged: Improper JPEG strip/tile size, expected 32x32, "
                   "got 16x16"},
        // 8 rows of the last strip, coded at 16 (its twin's at 8).
        JpegStrips{"last_strip_coded_at_the_full_height",
                   jpeg_strips(131, 40, 1, 16, 0,
                               [](std::uint32_t s, bool twin) {
                                 return JpegPicture{131, s == 2 && twin ? 8u : 16u};
                               }),
                   ""},
        JpegStrips{"jfif_revision_2_01",
                   jpeg_strips(64, 16, 1, 16, 0,
                               [](std::uint32_t, bool twin) {
                                 JpegPicture p{64, 16};
                                 p.jfif_major = twin ? 1 : 2;
                                 return p;
                               }),
                   ""},
        JpegStrips{"unknown_adobe_transform",
                   jpeg_strips(64, 16, 3, 16, 0,
                               [](std::uint32_t, bool twin) {
                                 JpegPicture p{64, 16, 3};
                                 p.adobe_transform = twin ? -1 : 3;
                                 return p;
                               }),
                   ""},
        // Coded in several scans, decoded as the one scan of its twin.
        JpegStrips{"progressive",
                   jpeg_strips(64, 48, 1, 16, 0,
                               [](std::uint32_t, bool twin) {
                                 return JpegPicture{64, 16, 1, !twin};
                               }),
                   ""},
        // 2500 blocks of one grey: Huffman's codes take more bits than the
        // blocks, arithmetic coding's fewer, in 201 bytes.
        JpegStrips{"progressive_of_one_grey", jpeg_strips(10000, 16, 1, 16, 0, one_grey(false)),
                   ""},
        JpegStrips{"progressive_of_one_grey_arithmetic_coded",
                   jpeg_strips(10000, 16, 1, 16, 0, one_grey(true)), ""}),
    CaseName());

// A grey progressive JPEG strip claiming 2048 x 2048 pixels, cut 64 bytes
// after its first scan's header: libjpeg would make buffers for the
// coefficients of every pixel claimed before it read the scan's data. Its
// bytes cannot code the picture's blocks at a bit each: it is refused
// before libtiff decodes any of it.
TEST(HostileImage, AProgressiveJpegStripCutShortIsRefusedBeforeItsPictureIsBuffered) {
  const std::string path = new_folder("image_file_") + "/cut.tif";
  write_jpeg_strip_cut(path, 2048, 64, false, true);
  std::uint64_t bytes = 0;
  {
    const std::unique_ptr<TIFF, CloseTiff> t(TIFFOpen(path.c_str(), "r"));
    ASSERT_TRUE(t);
    bytes = TIFFGetStrileByteCount(t.get(), 0);
  }
  const std::string reason = "strip 1 of 1 is damaged: its " + std::to_string(bytes) +
                             " bytes hold fewer bits than the 65536 blocks of its JPEG of "
                             "several scans";
  const fxhost::TiffStripCheck check = fxhost::check_tiff_strips(path);
  EXPECT_EQ(check.problem, reason);
  EXPECT_EQ(check.bytes_decoded, 0u);
  EXPECT_EQ(refusal_of(path), kDamagedTiff + reason);
}

}  // namespace
