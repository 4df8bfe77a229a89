/*
 * Turns the output world into an image file's bytes in memory. The file name's extension picks the
 * OpenImageIO format, and image_format_problem refuses a depth that format cannot hold.
 * encode_image then lays out four channels with alpha last. file_channels copies the world's
 * channels into one packed buffer of the file's type, and they are stored alpha first at 1, 2 or 4
 * bytes each. A converter is chosen for each file type and world depth. OpenImageIO writes into a
 * byte vector instead of the disk, and that vector becomes the returned string.
 */
#include "host/render/encoded_image.h"

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace fxhost {

namespace {
// Asks OpenImageIO for a writer of that name only to learn its format's name. An extension with no
// writer gives an empty string, which image_format_problem answers with its last message.
std::string format_of(const std::string& name) {
  auto output = OIIO::ImageOutput::create(name);
  return output ? std::string(output->format_name()) : std::string();
}

// The file's channel type for a world of `depth` bits in `format`.
OIIO::TypeDesc file_type(const std::string& format, int depth) {
  // An EXR file is written as float whatever the world's depth, so an 8-bit world also goes out as
  // 0 to 1 floats.
  if (format == "openexr") return OIIO::TypeDesc::FLOAT;
  return depth == 8    ? OIIO::TypeDesc::UINT8
         : depth == 16 ? OIIO::TypeDesc::UINT16
                       : OIIO::TypeDesc::FLOAT;
}

// One channel of the world in the file's type, alpha moved last.
template <typename T>
std::vector<T> file_channels(const OutputWorld& output, T (*convert)(const std::uint8_t*)) {
  const PF_EffectWorld& world = output.world();
  const std::size_t channel = std::size_t(channel_bytes(output.depth()));
  std::vector<T> rgba(std::size_t(world.width) * std::size_t(world.height) * 4);
  for (A_long y = 0; y < world.height; ++y) {
    const auto* row =
        static_cast<const std::uint8_t*>(world.data) + std::size_t(y) * world.rowbytes;
    for (A_long x = 0; x < world.width; ++x) {
      const std::uint8_t* pixel = row + std::size_t(x) * 4 * channel;
      T* to = &rgba[(std::size_t(y) * world.width + x) * 4];
      // The world holds alpha, red, green, blue. (c + 3) % 4 puts alpha (c 0) at index 3, red (c
      // 1) at 0, green at 1 and blue at 2.
      for (int c = 0; c < 4; ++c) to[(c + 3) % 4] = convert(pixel + c * channel);
    }
  }
  return rgba;
}

std::uint8_t byte_of(const std::uint8_t* at) { return *at; }
std::uint16_t wide_of(const std::uint8_t* at) {
  A_u_short v;
  std::memcpy(&v, at, 2);
  // Rescales the host's 16-bit range to the file's: 32768 gives 32768 * 65535 / 32768 = 65535, and
  // 16384 gives 32767.5, rounded to 32768. Anything above 32768 is held at 65535.
  return static_cast<std::uint16_t>(
      std::min<long>(std::lround(v * 65535.0 / PF_MAX_CHAN16), 65535));
}
float float_of(const std::uint8_t* at) {
  float v;
  std::memcpy(&v, at, 4);
  return v;
}
// For a float file of a world with integer channels.
float float_of_byte(const std::uint8_t* at) { return *at / float(PF_MAX_CHAN8); }
float float_of_wide(const std::uint8_t* at) {
  A_u_short v;
  std::memcpy(&v, at, 2);
  return v / float(PF_MAX_CHAN16);
}
}  // namespace

std::string image_format_problem(const std::string& name, int depth) {
  const std::string format = format_of(name);
  if (format == "png")
    return depth == 32 ? "a PNG file holds 8 or 16 bits; use .tif or .exr for float" : "";
  if (format == "tiff" || format == "openexr") return "";
  return "choose a file ending .png, .tif or .exr";
}

std::string encode_image(const OutputWorld& output, const std::string& name) {
  const std::string format = format_of(name);
  if (const std::string problem = image_format_problem(name, output.depth()); !problem.empty())
    throw std::runtime_error(problem);
  std::vector<unsigned char> bytes;
  OIIO::Filesystem::IOVecOutput memory(bytes);
  auto file = OIIO::ImageOutput::create(name, &memory);
  if (!file) throw std::runtime_error("no image format for " + name);
  const OIIO::TypeDesc type = file_type(format, output.depth());
  OIIO::ImageSpec layout(output.width(), output.height(), 4, type);
  layout.alpha_channel = 3;
  layout.attribute("oiio:UnassociatedAlpha", 0);
  // A TIFF frame is compressed on all threads; only reading TIFF files
  // keeps OpenImageIO to the reading thread (host/scene/image_file.cpp).
  layout.attribute("tiff:multithread", 1);
  bool written = file->open(name, layout);
  if (written) {
    if (type == OIIO::TypeDesc::UINT8) {
      written = file->write_image(type, file_channels(output, byte_of).data());
    } else if (type == OIIO::TypeDesc::UINT16) {
      written = file->write_image(type, file_channels(output, wide_of).data());
    } else {
      auto convert = output.depth() == 8    ? float_of_byte
                     : output.depth() == 16 ? float_of_wide
                                            : float_of;
      written = file->write_image(type, file_channels(output, convert).data());
    }
  }
  // close runs even when open or the write failed, so the writer's error text covers either step.
  if (!file->close() || !written) throw std::runtime_error("cannot encode it: " + file->geterror());
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace fxhost
