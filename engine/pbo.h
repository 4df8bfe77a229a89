#pragma once
// The engine's one GL buffer-object class: unpack buffers for uploads, pack
// buffers for read-back, vertex, index and transform-feedback data.

#include <memory>

#include "core/array_accessor.h"
#include "engine/buffer_description.h"
#include "engine/gl_object_name.h"
#include "engine/pbo_out_of_memory_exception.h"

namespace tolvek {

class PBO {
 public:
  explicit PBO(const BufferSpec& key);
  virtual ~PBO() = default;
  PBO(const PBO&) = delete;
  PBO& operator=(const PBO&) = delete;

  void bind();

  // A view of the whole buffer typed by the bit-depth index. The buffer
  // stays mapped exactly as long as the view (or a copy of its data) lives;
  // let go of it on the render thread, before the buffer itself.
  std::shared_ptr<I1dArrayAccessor> map(int bit_depth);

  const BufferSpec& get_spec() const { return key_; }
  GLuint get_name() const { return name_.get(); }

 private:
  BufferSpec key_;
  GlBufferName name_;
};

}  // namespace tolvek
