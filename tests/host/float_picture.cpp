/*
 * Opens an image with OpenImageIO and reads its first subimage as width by height pixels of four
 * floats, converted from whatever the file stores.
 */
#include "float_picture.h"

#include <OpenImageIO/imageio.h>

#include <stdexcept>

Picture read_picture(const std::string& path) {
  auto file = OIIO::ImageInput::open(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  const OIIO::ImageSpec& layout = file->spec();
  Picture picture{layout.width, layout.height, {}};
  // Sized before reading: a 2 by 3 picture holds 24 floats.
  picture.rgba.resize(std::size_t(layout.width) * layout.height * 4);
  if (layout.nchannels != 4 ||
      !file->read_image(0, 0, 0, 4, OIIO::TypeDesc::FLOAT, picture.rgba.data()))
    throw std::runtime_error("cannot read the four channels of " + path);
  return picture;
}
