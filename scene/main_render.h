#pragma once
// The main render job: one frame's inputs turned into a read-back image on
// the render thread.
//
//   refuse a frame the driver could not hold (frame_size_check.h);
//   upload the source, back-side, reflection and displacement layers;
//   render the height map; build the scene graph (tessellating on the way)
//   and count its triangles; take a pooled chain and output target; render
//   the shadow maps; render; read the output back into a pooled pack buffer

#include <cstdint>
#include <memory>
#include <optional>

#include "core/array_accessor.h"
#include "engine/render_target_interface.h"
#include "engine/render_thread.h"
#include "scene/cropped_camera.h"
#include "scene/frame_stage_observer.h"
#include "scene/render_input.h"
#include "scene/time_variable_parameters.h"

namespace tolvek {

class IAbort;
class GlEngine;
class SceneGraph;

// Where the frame lands: the output's size, and the window of the full frame
// it shows (the whole frame unless a part was asked for).
struct FrameOutput {
  int width = 0;
  int height = 0;
  FrameWindow window;
};

class MainRender {
 public:
  MainRender(IAbort& abort, FrameOutput output, TimeVariableParameters* frame, bool side_walls,
             std::int64_t* triangle_count, std::int32_t* completed_iterations,
             std::shared_ptr<I2dArrayAccessor>* result, IFrameStageObserver* stages = nullptr)
      : abort_(&abort),
        output_(output),
        frame_(frame),
        side_walls_(side_walls),
        triangle_count_(triangle_count),
        completed_iterations_(completed_iterations),
        result_(result),
        stages_(stages) {}

  void operator()(GlEngine& engine) const;

 private:
  IAbort* abort_;
  FrameOutput output_;
  TimeVariableParameters* frame_;
  bool side_walls_;
  std::int64_t* triangle_count_;
  std::int32_t* completed_iterations_;
  std::shared_ptr<I2dArrayAccessor>* result_;
  IFrameStageObserver* stages_;
};

// Host thread: posts the job and waits. The result is mapped pack-buffer
// memory: release it on the render thread (PBOCleanUp).
std::shared_ptr<I2dArrayAccessor> run_main_render(RenderThread& render_thread, IAbort& abort,
                                                  const FrameOutput& output,
                                                  TimeVariableParameters& frame, bool side_walls,
                                                  std::int64_t& triangle_count,
                                                  std::int32_t& completed_iterations);

std::shared_ptr<IRenderTarget> render_frame(GlEngine& engine, IAbort& abort,
                                            const FrameOutput& output,
                                            TimeVariableParameters& frame, bool side_walls,
                                            std::int64_t& triangle_count,
                                            std::int32_t& completed_iterations,
                                            IFrameStageObserver* stages = nullptr);

// 0 with side walls; else 2 with a back-side layer, 1 when the back side is
// shaded, 0 otherwise.
int select_shader_type(bool side_walls, bool has_backside, std::int32_t backside_shading);

}  // namespace tolvek
