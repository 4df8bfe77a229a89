/*
 * Runs the passes of one tessellation with the program set that matches the height map. It counts
 * what each pass generated and reports it to an optional observer. bind prepares a program's
 * uniforms, and run places a capture callback between the begin and end of the generated count.
 */
#include "scene/tessellation_run.h"

#include "engine/render_target.h"
#include "scene/tessellation_uniforms.h"

namespace tolvek {

// A null target yields 0, which the rest of the run reads as no height map.
GLuint TessellationRun::first_texture(const std::shared_ptr<RenderTarget>& target) {
  return target ? target->get_textures().at(0)->get_gl_name() : 0;
}

// set_ reads height_map_name_, and restore_program_ reads set_, in the initializer list, so the
// members must stay declared in that order.
TessellationRun::TessellationRun(GlEngine& engine, TessellationPrograms& programs,
                                 const std::shared_ptr<RenderTarget>& height_map,
                                 const RenderTarget& surface,
                                 const DisplacementSettings& displacement, int subdivisions,
                                 float tolerance, ITessellationObserver* observer)
    : engine_(engine),
      programs_(programs),
      surface_(surface),
      displacement_(displacement),
      subdivisions_(subdivisions),
      tolerance_(tolerance),
      observer_(observer),
      height_map_name_(first_texture(height_map)),
      set_(height_map_name_ != 0 ? height_map->get_bit_depth()
                                 : TessellationPrograms::kNoHeightMapSet),
      restore_program_(programs.get(set_, TessellationProgram::kSurface)),
      height_map_sampling_(height_map_name_) {
  if (height_map_name_ != 0) {
    height_map_width_ = static_cast<int>(height_map->get_width());
    height_map_height_ = static_cast<int>(height_map->get_height());
  }
}

void TessellationRun::bind(TessellationProgram which) {
  TexturingProgram& program = programs_.get(set_, which);
  program.bind();
  set_tessellation_uniforms(program, height_map_name_, surface_, displacement_, 0.0f, subdivisions_,
                            height_map_width_, height_map_height_);
  // The tolerance goes only to the subdivision program, and only when that program declares the
  // uniform.
  if (which == TessellationProgram::kSubdivision && program.has_uniform("distance_threshold"))
    program.get_uniform("distance_threshold")->set_float(tolerance_);
}

TessellationRun::Output TessellationRun::run(TessellationPass pass,
                                             const std::function<Output()>& capture) {
  if (observer_ != nullptr) observer_->pass_started(pass);
  generated_.begin();
  Output output;
  try {
    output = capture();
  } catch (...) {
    generated_.end();
    throw;
  }
  last_generated_ = generated_.end();
  if (observer_ != nullptr)
    observer_->pass_finished(
        {pass, output.written, last_generated_, output.buffer, output.byte_offset});
  return output;
}

}  // namespace tolvek
