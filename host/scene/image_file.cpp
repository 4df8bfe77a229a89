#include "host/scene/image_file.h"

#include <OpenImageIO/imageio.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace fxhost {

std::shared_ptr<LayerPixels> read_image_file(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) throw std::runtime_error("no such file");
  if (std::filesystem::is_directory(path, error)) throw std::runtime_error("is a directory");
  // A device or a pipe may never end.
  if (!std::filesystem::is_regular_file(path, error)) throw std::runtime_error("not a file");
  auto input = OIIO::ImageInput::open(path);
  if (!input) throw std::runtime_error("not an image OpenImageIO reads: " + OIIO::geterror());
  const OIIO::ImageSpec layout = input->spec();
  const int channels = layout.nchannels;
  if (layout.width <= 0 || layout.height <= 0 || channels < 1 ||
      double(layout.width) * layout.height > 1e8)
    throw std::runtime_error("an image of " + std::to_string(layout.width) + " x " +
                             std::to_string(layout.height) + " pixels is not one the host takes");
  std::vector<float> read(std::size_t(layout.width) * layout.height * channels);
  if (!input->read_image(0, 0, 0, channels, OIIO::TypeDesc::FLOAT, read.data()))
    throw std::runtime_error("cannot read its pixels: " + input->geterror());
  input->close();

  const bool grey = channels < 3;
  const int alpha = layout.alpha_channel >= 0 ? layout.alpha_channel : (channels == 2 ? 1 : -1);
  std::vector<float> argb(std::size_t(layout.width) * layout.height * 4);
  for (std::size_t p = 0; p < argb.size() / 4; ++p) {
    const float* in = &read[p * channels];
    argb[p * 4] = alpha >= 0 ? in[alpha] : 1.0f;
    for (int c = 0; c < 3; ++c) argb[p * 4 + 1 + c] = grey ? in[0] : in[c];
  }
  return std::make_shared<LayerPixels>(layout.width, layout.height, std::move(argb));
}

void write_image_file(const std::string& path, const LayerPixels& pixels, int depth) {
  auto output = OIIO::ImageOutput::create(path);
  if (!output) throw std::runtime_error("no image format for " + path);
  const OIIO::TypeDesc type = depth == 8    ? OIIO::TypeDesc::UINT8
                              : depth == 16 ? OIIO::TypeDesc::UINT16
                                            : OIIO::TypeDesc::FLOAT;
  OIIO::ImageSpec layout(pixels.width(), pixels.height(), 4, type);
  layout.alpha_channel = 3;
  // The host's worlds hold alpha first; files hold it last. The float world
  // has exact channels whatever the file's depth.
  const PF_EffectWorld world = pixels.world(32);
  std::vector<float> rgba(std::size_t(pixels.width()) * pixels.height() * 4);
  const auto* argb = static_cast<const float*>(world.data);
  for (std::size_t p = 0; p < rgba.size() / 4; ++p) {
    rgba[p * 4 + 3] = argb[p * 4];
    std::memcpy(&rgba[p * 4], &argb[p * 4 + 1], 3 * sizeof(float));
  }
  if (!output->open(path, layout) || !output->write_image(OIIO::TypeDesc::FLOAT, rgba.data()) ||
      !output->close())
    throw std::runtime_error(output->geterror());
}

}  // namespace fxhost
