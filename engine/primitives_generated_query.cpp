/*
 * Wraps one query object that counts GL_PRIMITIVES_GENERATED. end reads GL_QUERY_RESULT, which
 * blocks until the counted draws have finished.
 */
#include "engine/primitives_generated_query.h"

#include "engine/check_gl.h"

namespace tolvek {

void PrimitivesGeneratedQuery::begin() {
  glBeginQuery(GL_PRIMITIVES_GENERATED, query_.get());
  TOLVEK_CHECK_GL();
}

GLuint PrimitivesGeneratedQuery::end() {
  glEndQuery(GL_PRIMITIVES_GENERATED);
  TOLVEK_CHECK_GL();
  GLuint count = 0;
  glGetQueryObjectuiv(query_.get(), GL_QUERY_RESULT, &count);
  TOLVEK_CHECK_GL();
  return count;
}

}  // namespace tolvek
