/*
 * Sets up and runs transform feedback for the engine, calling each NV entry point when GLEW loaded
 * it and the EXT one otherwise. A TransformFeedback links a program so that its named varyings are
 * captured interleaved into one buffer, and make_transform_feedback's mode picks the name list.
 * The three guards begin feedback, rasterizer discard and a primitives-written query in their
 * constructors and end each in their destructors.
 */
#include "engine/win/transform_feedback.h"

#include <GL/glew.h>

#include "engine/check_gl.h"

namespace tolvek {
namespace {

constexpr GLenum kInterleavedAttribs = 0x8C8C;
constexpr GLenum kRasterizerDiscard = 0x8C89;
constexpr GLenum kPrimitivesWritten = 0x8C88;

// The NV path needs both calls, so if either is missing the EXT path is taken even when other NV
// entry points exist.
bool has_nv_varyings() {
  return glGetVaryingLocationNV != nullptr && glTransformFeedbackVaryingsNV != nullptr;
}

void bind_nv(GLuint program, const std::vector<std::string>& varyings) {
  for (const std::string& name : varyings) {
    glActiveVaryingNV(program, name.c_str());
    TOLVEK_CHECK_GL();
  }
  // The NV extension gives varyings locations only when the program links, so names are marked
  // active first, then the program is linked, and only then are the locations read back.
  glLinkProgram(program);
  TOLVEK_CHECK_GL();
  std::vector<GLint> locations;
  for (const std::string& name : varyings) {
    const GLint location = glGetVaryingLocationNV(program, name.c_str());
    TOLVEK_CHECK_GL();
    // A location of -1 means the linker kept no such varying, so it is skipped and each later
    // varying moves forward in the interleaved record.
    if (location != -1) locations.push_back(location);
  }
  // With no varying left, no capture is set, and the program stays linked as it is.
  if (locations.empty()) return;
  glTransformFeedbackVaryingsNV(program, static_cast<GLsizei>(locations.size()), locations.data(),
                                kInterleavedAttribs);
  TOLVEK_CHECK_GL();
}

void bind_ext(GLuint program, const std::vector<std::string>& varyings) {
  std::vector<const GLchar*> names;
  for (const std::string& name : varyings) names.push_back(name.c_str());
  // Unlike the NV path, the names are given before linking, because they only take effect at the
  // link that follows.
  glTransformFeedbackVaryingsEXT(program, static_cast<GLsizei>(names.size()), names.data(),
                                 kInterleavedAttribs);
  TOLVEK_CHECK_GL();
  glLinkProgram(program);
  TOLVEK_CHECK_GL();
}

}  // namespace

TransformFeedback::TransformFeedback(std::vector<std::string> varyings)
    : varyings_(std::move(varyings)) {}

void TransformFeedback::bind_feedback_varyings(unsigned int program) const {
  if (has_nv_varyings()) {
    bind_nv(program, varyings_);
  } else {
    bind_ext(program, varyings_);
  }
}

std::shared_ptr<TransformFeedback> make_transform_feedback(int mode) {
  if (mode == 1) {
    return std::make_shared<TransformFeedback>(std::vector<std::string>{
        "out_position", "out_texcoord", "out_normal", "out_tangent", "out_binormal"});
  }
  return std::make_shared<TransformFeedback>(std::vector<std::string>{"out_texcoord"});
}

void bind_feedback_buffer_offset(unsigned int target, unsigned int index, unsigned int buffer,
                                 std::ptrdiff_t byte_offset) {
  if (glBindBufferOffsetNV != nullptr) {
    glBindBufferOffsetNV(target, index, buffer, byte_offset);
  } else {
    glBindBufferOffsetEXT(target, index, buffer, byte_offset);
  }
  TOLVEK_CHECK_GL();
}

TransformFeedbackGuard::TransformFeedbackGuard(unsigned int primitive_mode) {
  if (glBeginTransformFeedbackNV != nullptr) {
    glBeginTransformFeedbackNV(primitive_mode);
  } else {
    glBeginTransformFeedbackEXT(primitive_mode);
  }
  TOLVEK_CHECK_GL();
}

TransformFeedbackGuard::~TransformFeedbackGuard() {
  if (glEndTransformFeedbackNV != nullptr) {
    glEndTransformFeedbackNV();
  } else {
    glEndTransformFeedbackEXT();
  }
  // The non-throwing check is used because a throw from a destructor, which is noexcept by
  // default, would end the program.
  TOLVEK_CHECK_GL_NOTHROW();
}

RasterizerDiscardGuard::RasterizerDiscardGuard() {
  glEnable(kRasterizerDiscard);
  TOLVEK_CHECK_GL();
}

RasterizerDiscardGuard::~RasterizerDiscardGuard() {
  glDisable(kRasterizerDiscard);
  TOLVEK_CHECK_GL_NOTHROW();
}

PrimitivesWrittenQueryGuard::PrimitivesWrittenQueryGuard(unsigned int query) {
  glBeginQuery(kPrimitivesWritten, query);
  TOLVEK_CHECK_GL();
}

PrimitivesWrittenQueryGuard::~PrimitivesWrittenQueryGuard() {
  glEndQuery(kPrimitivesWritten);
  TOLVEK_CHECK_GL_NOTHROW();
}

}  // namespace tolvek
