#pragma once
// Counts the triangles a capture pass generated, including those that did
// not fit into its buffer; compared with the count written it tells whether
// a buffer was too small.

#include <GL/glew.h>

namespace tolvek {

class PrimitivesGeneratedQuery {
 public:
  PrimitivesGeneratedQuery();
  ~PrimitivesGeneratedQuery();
  PrimitivesGeneratedQuery(const PrimitivesGeneratedQuery&) = delete;
  PrimitivesGeneratedQuery& operator=(const PrimitivesGeneratedQuery&) = delete;

  void begin();
  // Ends the count and waits for its result.
  GLuint end();

 private:
  GLuint query_ = 0;
};

}  // namespace tolvek
