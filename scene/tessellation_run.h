#pragma once
// One call of the tessellation: the program set and uniforms that fit this
// frame's height map, and the capture passes, each counted and reported to
// the observer. Restores the current program and the height map's
// filtering when it ends.

#include <GL/glew.h>

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/explicit_lod_sampling_guard.h"
#include "engine/guards.h"
#include "engine/primitives_generated_query.h"
#include "scene/tessellation_observer.h"
#include "scene/tessellation_programs.h"
#include "surface/displacement_settings.h"

namespace tolvek {

class GlEngine;
class PBO;
class RenderTarget;

class TessellationRun {
 public:
  struct Output {
    std::shared_ptr<PBO> buffer;
    GLuint written = 0;
    std::ptrdiff_t byte_offset = 0;
  };

  // The height map may be null: the set without one is used then.
  TessellationRun(GlEngine& engine, TessellationPrograms& programs,
                  const std::shared_ptr<RenderTarget>& height_map, const RenderTarget& surface,
                  const DisplacementSettings& displacement, int subdivisions, float tolerance,
                  ITessellationObserver* observer);
  TessellationRun(const TessellationRun&) = delete;
  TessellationRun& operator=(const TessellationRun&) = delete;

  GlEngine& engine() { return engine_; }
  bool has_height_map() const { return height_map_name_ != 0; }

  // Makes the program of this run's set current with its uniforms; the
  // subdivision program also gets the tolerance as its distance threshold.
  void bind(TessellationProgram which);
  // Runs one capture pass and reports it; `generated` tells whether its
  // buffer held everything.
  Output run(TessellationPass pass, const std::function<Output()>& capture);
  GLuint last_generated() const { return last_generated_; }

 private:
  static GLuint first_texture(const std::shared_ptr<RenderTarget>& target);

  GlEngine& engine_;
  TessellationPrograms& programs_;
  const RenderTarget& surface_;
  const DisplacementSettings& displacement_;
  int subdivisions_;
  float tolerance_;
  ITessellationObserver* observer_;
  GLuint height_map_name_;
  int height_map_width_ = 0;
  int height_map_height_ = 0;
  int set_;
  GlProgramGuard restore_program_;
  ExplicitLodSamplingGuard height_map_sampling_;
  PrimitivesGeneratedQuery generated_;
  GLuint last_generated_ = 0;
};

}  // namespace tolvek
