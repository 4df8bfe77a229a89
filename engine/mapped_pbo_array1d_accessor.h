#pragma once
// The memory of a mapped buffer object, unmapped when the last holder of its
// pointer lets go.

#include <GL/glew.h>

#include <cstdint>
#include <memory>

#include "core/array_accessor.h"

namespace tolvek {

struct gl_unmap_deleter {
  GLuint name;
  GLenum target;
  void operator()(void*) const;
};

template <class Element>
class mapped_pbo_array1d_accessor final : public I1dArrayAccessor {
 public:
  mapped_pbo_array1d_accessor(std::shared_ptr<Element> data, std::uint64_t size)
      : data_(std::move(data)), size_(size) {}

  PixelPointer get_data() const override { return data_.get(); }
  std::uint64_t get_size() const override { return size_; }

 private:
  std::shared_ptr<Element> data_;
  std::uint64_t size_;
};

}  // namespace tolvek
