#include "engine/primitives_generated_query.h"

#include "engine/check_gl.h"

namespace tolvek {

PrimitivesGeneratedQuery::PrimitivesGeneratedQuery() {
  glGenQueries(1, &query_);
  TOLVEK_CHECK_GL();
}

PrimitivesGeneratedQuery::~PrimitivesGeneratedQuery() {
  glDeleteQueries(1, &query_);
  TOLVEK_CHECK_GL_NOTHROW();
}

void PrimitivesGeneratedQuery::begin() {
  glBeginQuery(GL_PRIMITIVES_GENERATED, query_);
  TOLVEK_CHECK_GL();
}

GLuint PrimitivesGeneratedQuery::end() {
  glEndQuery(GL_PRIMITIVES_GENERATED);
  TOLVEK_CHECK_GL();
  GLuint count = 0;
  glGetQueryObjectuiv(query_, GL_QUERY_RESULT, &count);
  TOLVEK_CHECK_GL();
  return count;
}

}  // namespace tolvek
