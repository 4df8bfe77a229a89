/*
 * Each traits struct pairs the single-name generate and delete calls of one GL object kind, and
 * GlObjectName calls them from its constructor and destructor. Those two are defined and
 * explicitly instantiated in gl_object_name.cpp, so only the six traits declared here can be used.
 * Copying is deleted, so one name is not deleted twice.
 */
#pragma once
// One GL object name, generated on construction and deleted on destruction,
// so an object whose constructor throws half-way releases what it made.

#include <GL/glew.h>

namespace tolvek {

struct TextureNameTraits {
  static void generate(GLuint* name) { glGenTextures(1, name); }
  static void release(GLuint name) { glDeleteTextures(1, &name); }
};

struct FramebufferNameTraits {
  // Framebuffer and renderbuffer names come from the EXT framebuffer-object entry points, unlike
  // the core calls used for the other kinds.
  static void generate(GLuint* name) { glGenFramebuffersEXT(1, name); }
  static void release(GLuint name) { glDeleteFramebuffersEXT(1, &name); }
};

struct RenderbufferNameTraits {
  static void generate(GLuint* name) { glGenRenderbuffersEXT(1, name); }
  static void release(GLuint name) { glDeleteRenderbuffersEXT(1, &name); }
};

struct BufferNameTraits {
  static void generate(GLuint* name) { glGenBuffers(1, name); }
  static void release(GLuint name) { glDeleteBuffers(1, &name); }
};

struct QueryNameTraits {
  static void generate(GLuint* name) { glGenQueries(1, name); }
  static void release(GLuint name) { glDeleteQueries(1, &name); }
};

struct SamplerNameTraits {
  static void generate(GLuint* name) { glGenSamplers(1, name); }
  static void release(GLuint name) { glDeleteSamplers(1, &name); }
};

template <class Traits>
class GlObjectName {
 public:
  GlObjectName();
  ~GlObjectName();
  GlObjectName(const GlObjectName&) = delete;
  GlObjectName& operator=(const GlObjectName&) = delete;

  // The raw name for GL calls. It stays owned by this object and is invalid once the object is
  // destroyed.
  GLuint get() const { return name_; }

 private:
  // Zero until generate writes the name in the constructor.
  GLuint name_ = 0;
};

using GlTextureName = GlObjectName<TextureNameTraits>;
using GlFramebufferName = GlObjectName<FramebufferNameTraits>;
using GlRenderbufferName = GlObjectName<RenderbufferNameTraits>;
using GlBufferName = GlObjectName<BufferNameTraits>;
using GlQueryName = GlObjectName<QueryNameTraits>;
using GlSamplerName = GlObjectName<SamplerNameTraits>;

// These suppress implicit instantiation in each including file; the definitions come from the
// explicit instantiations in the .cpp.
extern template class GlObjectName<TextureNameTraits>;
extern template class GlObjectName<FramebufferNameTraits>;
extern template class GlObjectName<RenderbufferNameTraits>;
extern template class GlObjectName<BufferNameTraits>;
extern template class GlObjectName<QueryNameTraits>;
extern template class GlObjectName<SamplerNameTraits>;

}  // namespace tolvek
