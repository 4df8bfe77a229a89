/*
 * Creates buffer objects with uninitialised storage of the spec's size, and maps them into typed
 * views. A mapping is held by a shared_ptr whose deleter unmaps, so the buffer stays mapped until
 * the last copy of the data pointer is gone. A failed map becomes PBOOutOfMemoryException.
 */
#include "engine/pbo.h"

#include "engine/check_gl.h"
#include "engine/gl_engine_error.h"
#include "engine/mapped_pbo_array1d_accessor.h"

namespace tolvek {
namespace {

template <class Element>
std::shared_ptr<I1dArrayAccessor> make_view(void* mapped, const BufferSpec& key, GLuint name) {
  std::shared_ptr<Element> data(static_cast<Element*>(mapped), gl_unmap_deleter{name, key.target});
  return std::make_shared<mapped_pbo_array1d_accessor<Element>>(std::move(data), key.size);
}

}  // namespace

void gl_unmap_deleter::operator()(void*) const {
  // glUnmapBuffer acts on whatever is bound to the target, so this buffer is bound first and the
  // target is left unbound afterwards. Errors are only reported, because this runs from a deleter.
  glBindBuffer(target, name);
  glUnmapBuffer(target);
  glBindBuffer(target, 0);
  TOLVEK_CHECK_GL_NOTHROW();
}

PBO::PBO(const BufferSpec& key) : key_(key) {
  glBindBuffer(key_.target, name_.get());
  TOLVEK_CHECK_GL();
  glBufferData(key_.target, static_cast<GLsizeiptr>(key_.size), nullptr, key_.usage);
  TOLVEK_CHECK_GL();
  glBindBuffer(key_.target, 0);
  TOLVEK_CHECK_GL();
}

void PBO::bind() {
  glBindBuffer(key_.target, name_.get());
  TOLVEK_CHECK_GL();
}

std::shared_ptr<I1dArrayAccessor> PBO::map(int bit_depth) {
  if (bit_depth < 0 || bit_depth > 2)
    throw make_gl_format_error("pbo", 140, "Unsupported PBO format");
  glBindBuffer(key_.target, name_.get());
  TOLVEK_CHECK_GL();
  void* mapped = glMapBuffer(key_.target, key_.access);
  // Read directly rather than through the check macro, so that running out of memory can be told
  // apart from other errors.
  const GLenum error = glGetError();
  if (error == GL_OUT_OF_MEMORY || mapped == nullptr) {
    if (mapped != nullptr) gl_unmap_deleter{name_.get(), key_.target}(mapped);
    throw PBOOutOfMemoryException();
  }
  // Wrapped before the check, so that a failing check unmaps again.
  std::shared_ptr<I1dArrayAccessor> view;
  switch (bit_depth) {
    case 0:
      view = make_view<unsigned char>(mapped, key_, name_.get());
      break;
    case 1:
      view = make_view<unsigned short>(mapped, key_, name_.get());
      break;
    default:
      view = make_view<float>(mapped, key_, name_.get());
      break;
  }
  TOLVEK_CHECK_GL();
  return view;
}

}  // namespace tolvek
