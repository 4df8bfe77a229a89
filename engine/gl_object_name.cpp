/*
 * Defines GlObjectName's constructor and destructor and instantiates them for the six traits, so
 * each name kind is compiled here once. Generation throws on a GL error, while deletion uses the
 * non-throwing check a destructor needs.
 */
#include "engine/gl_object_name.h"

#include "engine/check_gl.h"

namespace tolvek {

template <class Traits>
GlObjectName<Traits>::GlObjectName() {
  Traits::generate(&name_);
  TOLVEK_CHECK_GL();
}

template <class Traits>
GlObjectName<Traits>::~GlObjectName() {
  Traits::release(name_);
  TOLVEK_CHECK_GL_NOTHROW();
}

template class GlObjectName<TextureNameTraits>;
template class GlObjectName<FramebufferNameTraits>;
template class GlObjectName<RenderbufferNameTraits>;
template class GlObjectName<BufferNameTraits>;
template class GlObjectName<QueryNameTraits>;
template class GlObjectName<SamplerNameTraits>;

}  // namespace tolvek
