#pragma once
// Streams host pixels of one depth into a pooled texture: the rows go into a
// pooled unpack buffer in parallel, keeping the source's row length so that
// one copy per row suffices, then GL takes them from the buffer.

#include <GL/glew.h>

#include <memory>

#include "core/array_accessor.h"
#include "engine/buffer_description.h"
#include "engine/pbo.h"
#include "engine/recycling_pool.h"
#include "engine/texture_allocation_proxy.h"

namespace tolvek {

// Pixels per buffer row for a source pitch of `row_pitch` bytes and pixels
// of `pixel_size` bytes: the whole pixels in a pitch, plus the bytes left
// over. The unpack row length and the buffer's row stride both use it.
std::uint64_t upload_row_length(std::uint64_t row_pitch, std::uint64_t pixel_size);

// What an upload of the source takes from the buffer pool.
BufferSpec upload_buffer_key(const I2dArrayAccessor& source, int bit_depth);

class UploadVisitor {
 public:
  UploadVisitor(RecyclingPool<BufferSpec, PBO>& buffers,
                RecyclingPool<TextureSpec, TextureAllocationProxy>& textures,
                std::shared_ptr<I2dArrayAccessor> source, GLenum unit, GLenum target,
                int filter_mode, int wrap_mode);

  // The texture of the source's depth, left bound on the unit.
  std::shared_ptr<ITextureObject> upload(PixelPointer data) const;

  template <class Element>
  std::shared_ptr<ITextureObject> operator()(Element* data) const;

 private:
  RecyclingPool<BufferSpec, PBO>& buffers_;
  RecyclingPool<TextureSpec, TextureAllocationProxy>& textures_;
  std::shared_ptr<I2dArrayAccessor> source_;
  GLenum unit_;
  GLenum target_;
  int filter_mode_;
  int wrap_mode_;
};

}  // namespace tolvek
