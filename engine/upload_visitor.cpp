/*
 * Uploads host pixel rows to a pooled texture through a pooled pixel unpack buffer: operator()
 * maps the buffer, copies rows into it in parallel with a stride derived from the source pitch,
 * then binds it and lets the texture read from offset 0. upload dispatches on the pixel pointer's
 * element type, which fixes the bit depth.
 */
#include "engine/upload_visitor.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <type_traits>
#include <variant>

#include "engine/check_gl.h"
#include "engine/copy_kernel.h"
#include "engine/pixel_format.h"

namespace tolvek {
namespace {

template <class Element>
constexpr int bit_depth_of() {
  if constexpr (std::is_same_v<Element, unsigned char>) return 0;
  if constexpr (std::is_same_v<Element, unsigned short>) return 1;
  return 2;
}

// Channel layout 0 has one channel, 1 has three, and any other layout four.
std::uint64_t channel_count(int channel_layout) {
  return channel_layout == 0 ? 1 : channel_layout == 1 ? 3 : 4;
}

}  // namespace

std::uint64_t upload_row_length(std::uint64_t row_pitch, std::uint64_t pixel_size) {
  return row_pitch / pixel_size + row_pitch % pixel_size;
}

// The buffer holds height rows of row_length pixels each; e.g. pitch 12, pixel size 4 and height
// 10 give 4 × 3 × 10 = 120 bytes.
BufferSpec upload_buffer_key(const I2dArrayAccessor& source, int bit_depth) {
  const std::uint64_t pixel_size = get_pixel_size(bit_depth, source.get_channel_layout());
  const std::uint64_t row_length = upload_row_length(source.get_row_pitch(), pixel_size);
  return {GL_PIXEL_UNPACK_BUFFER, GL_STREAM_DRAW, GL_WRITE_ONLY,
          pixel_size * row_length * source.get_height()};
}

UploadVisitor::UploadVisitor(RecyclingPool<BufferSpec, PBO>& buffers,
                             RecyclingPool<TextureSpec, TextureAllocationProxy>& textures,
                             std::shared_ptr<I2dArrayAccessor> source, GLenum unit, GLenum target,
                             int filter_mode, int wrap_mode)
    : buffers_(buffers),
      textures_(textures),
      source_(std::move(source)),
      unit_(unit),
      target_(target),
      filter_mode_(filter_mode),
      wrap_mode_(wrap_mode) {}

std::shared_ptr<ITextureObject> UploadVisitor::upload(PixelPointer data) const {
  // std::visit calls operator() with the pointer the variant holds, instantiating it for that
  // element type.
  return std::visit(*this, data);
}

template <class Element>
std::shared_ptr<ITextureObject> UploadVisitor::operator()(Element* data) const {
  constexpr int bit_depth = bit_depth_of<Element>();
  const int layout = source_->get_channel_layout();
  const std::uint64_t width = source_->get_width();
  const std::uint64_t height = source_->get_height();
  const std::uint64_t pitch = source_->get_row_pitch();
  const std::uint64_t pixel_size = get_pixel_size(bit_depth, layout);
  const std::uint64_t row_length = upload_row_length(pitch, pixel_size);
  auto acquire_texture = [&] {
    return textures_.acquire({target_, bit_depth, layout, static_cast<int>(width),
                              static_cast<int>(height), get_external_format(bit_depth, layout),
                              get_external_type(bit_depth), filter_mode_, wrap_mode_});
  };

  if (width == 0 || height == 0 || pitch == 0) {
    // Empty rows: nothing to copy, and the empty buffer they would need
    // cannot be mapped.
    std::shared_ptr<TextureAllocationProxy> texture = acquire_texture();
    texture->bind(unit_);
    return texture;
  }

  std::shared_ptr<PBO> buffer = buffers_.acquire(upload_buffer_key(*source_, bit_depth));
  {
    std::shared_ptr<I1dArrayAccessor> mapped = buffer->map(bit_depth);
    // Each row copies channel_count × width elements from the source at pitch-byte steps to the
    // buffer at pixel_size × row_length-byte steps; for layout 1 and width 3 that is 9 elements a
    // row.
    const CopyKernel<Element, Element> kernel{data, pitch, std::get<Element*>(mapped->get_data()),
                                              pixel_size * row_length,
                                              channel_count(layout) * width};
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, height, 1), kernel,
                      tbb::auto_partitioner());
  }

  std::shared_ptr<TextureAllocationProxy> texture = acquire_texture();
  // With the buffer bound, the null pixel pointer that upload passes is read as offset 0 into it.
  buffer->bind();
  texture->upload(unit_, 0, 0, static_cast<int>(width), static_cast<int>(height),
                  static_cast<int>(row_length), wrap_mode_);
  // Unbinding stops later uploads from client memory being read as buffer offsets.
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  TOLVEK_CHECK_GL();
  return texture;
}

}  // namespace tolvek
