/*
 * Reads a lent layer world's pixels at their own depth by asking the host for 16-bit, then 8-bit
 * pixels; a world that answers neither is read as float.
 */
#include "plugin/ae_pixel_data_2d_accessor.h"

#include "plugin/suite_handler.h"

namespace tolvek {

PixelPointer AePixelData2dAccessor::get_data() const {
  PF_Pixel16* deep = nullptr;
  throw_on_host_error(in_data_->utils->get_pixel_data16(world_, nullptr, &deep));
  if (deep) return reinterpret_cast<unsigned short*>(deep);
  PF_Pixel8* pixels = nullptr;
  throw_on_host_error(in_data_->utils->get_pixel_data8(world_, nullptr, &pixels));
  if (pixels) return reinterpret_cast<unsigned char*>(pixels);
  return static_cast<float*>(world_->data);
}

}  // namespace tolvek
