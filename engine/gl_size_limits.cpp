/*
 * Answers the size questions of GlSizeLimits. Integer limits are read with glGetIntegerv from the
 * current context, and the memory budget comes from sysconf and getrlimit. Per-object checks
 * describe a texture on a proxy target and read back its width. Every GL query is followed by an
 * error check that throws.
 */
#include "engine/gl_size_limits.h"

#include <GL/glew.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "engine/check_gl.h"

namespace tolvek {
namespace {

int integer(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  TOLVEK_CHECK_GL();
  return value;
}

// A proxy the driver refused reads back a width of 0.
bool proxy_held(GLenum proxy) {
  GLint width = 0;
  glGetTexLevelParameteriv(proxy, 0, GL_TEXTURE_WIDTH, &width);
  TOLVEK_CHECK_GL();
  return width != 0;
}

}  // namespace

// Example: 16 GiB of pages and an 8 GiB address-space limit give min(16, 8) / 2 = 4 GiB. If
// sysconf fails, memory starts at 0 and the budget is 0.
std::uint64_t machine_memory_budget() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  std::uint64_t memory = pages > 0 && page_size > 0 ? static_cast<std::uint64_t>(pages) *
                                                          static_cast<std::uint64_t>(page_size)
                                                    : 0;
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    memory = std::min<std::uint64_t>(memory, limit.rlim_cur);
  return memory / 2;
}

GlSizeLimits query_gl_size_limits() {
  GlSizeLimits limits;
  limits.max_texture_size = integer(GL_MAX_TEXTURE_SIZE);
  limits.max_renderbuffer_size = integer(GL_MAX_RENDERBUFFER_SIZE);
  limits.max_samples = integer(GL_MAX_SAMPLES);
  limits.memory_budget = machine_memory_budget();
  return limits;
}

bool GlProxyProbe::holds_texture(unsigned int internal_format, int width, int height) const {
  // A depth internal format needs a depth pixel format, or GL rejects the call; every other format
  // is described as RGBA. The null pointer passes no pixel data.
  const GLenum format = internal_format == GL_DEPTH_COMPONENT32F ? GL_DEPTH_COMPONENT : GL_RGBA;
  glTexImage2D(GL_PROXY_TEXTURE_2D, 0, static_cast<GLint>(internal_format), width, height, 0,
               format, GL_FLOAT, nullptr);
  TOLVEK_CHECK_GL();
  return proxy_held(GL_PROXY_TEXTURE_2D);
}

bool GlProxyProbe::holds_multisample(unsigned int internal_format, int samples, int width,
                                     int height) const {
  // GL_TRUE asks for fixed sample locations.
  glTexImage2DMultisample(GL_PROXY_TEXTURE_2D_MULTISAMPLE, samples, internal_format, width, height,
                          GL_TRUE);
  TOLVEK_CHECK_GL();
  return proxy_held(GL_PROXY_TEXTURE_2D_MULTISAMPLE);
}

}  // namespace tolvek
