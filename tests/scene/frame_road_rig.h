#pragma once
// A whole frame down the main render job's road: the host layer uploaded,
// the height map rendered, the scene built and tessellated, a pooled
// renderer chain (multisampled, jittered or peeled) drawing into the output
// target, and the output read back in the host's straight format.

#include <memory>
#include <optional>

#include "lit_scene_rig.h"
#include "scene/combine_poly_clipping_alpha.h"
#include "scene/main_render.h"

namespace tolvek::test {

struct RoadFrame : LitFrame {
  std::uint64_t hw_samples = 0;
  std::uint64_t jitter_views = 0;
  std::optional<std::int32_t> peel_layers;
  std::shared_ptr<I2dArrayAccessor> displacement;
  // A sphere map unless env_mapping asks for a cube map.
  std::shared_ptr<I2dArrayAccessor> reflection;
  float reflectivity = 0.0f;
  std::int32_t env_mapping = 0;
  MaterialShadingSettings shading{0.0f, false};
  // 1 Full Render, 2 Depth.
  std::int32_t render_mode = 1;
  // The extruded sheet: its thickness, and its front, back and side walls.
  float extrusion = 0.0f;
  bool side_walls = false;
  bool soften_edges = true;
  // The polygonal alpha clip at this level; none without.
  std::optional<float> alpha_clip_level;
  // Told of each tessellation pass.
  ITessellationObserver* tessellation = nullptr;
  // The whole composition unless a test crops it.
  std::optional<FrameWindow> window;
  // Told of each stage when the frame is measured.
  IFrameStageObserver* stages = nullptr;
  // Polled as the host's abort object; the frame never aborts without one.
  IAbort* abort = nullptr;
};

struct RoadResult {
  Image image;
  std::int64_t triangles;
  std::int32_t iterations;
};

class FrameRoadTest : public LitSceneTest {
 protected:
  RoadResult render_road(const RoadFrame& frame) {
    NeverAbort never;
    IAbort& abort = frame.abort != nullptr ? *frame.abort : never;
    FlatSheet sheet(frame);
    sheet.sequence.poly_clipping_alpha = clipping();
    sheet.input->displacement.channel = 4;
    sheet.input->displacement.bias = frame.extrusion;
    if (frame.alpha_clip_level) {
      sheet.input->displacement.polygonal_alpha_clip = true;
      sheet.input->displacement.alpha_clip_level = *frame.alpha_clip_level;
    }
    sheet.input->render_mode = frame.render_mode;
    sheet.sequence.triangle_evaluator->set_observer(frame.tessellation);
    set_material(frame.material);
    TimeVariableParameters inputs(
        frame.camera, frame.lights, {frame.comp.width, frame.comp.height}, &sheet.sequence,
        frame.layer->view(), nullptr, frame.reflection, frame.displacement, sheet.input,
        frame.hw_samples, frame.jitter_views, 0, frame.shading, frame.env_mapping,
        frame.reflectivity, frame.peel_layers, sheet.model, nullptr, nullptr, frame.soften_edges);
    const FrameWindow window = frame.window.value_or(FrameWindow{
        0, 0, frame.comp.width, frame.comp.height, frame.comp.width, frame.comp.height});
    std::int64_t triangles = -1;
    std::int32_t iterations = -1;
    std::shared_ptr<I2dArrayAccessor> result;
    MainRender(abort, {window.width, window.height, window}, &inputs, frame.side_walls, &triangles,
               &iterations, &result, frame.stages)(engine());
    Image image(*result, frame.bit_depth);
    result.reset();
    sheet.sequence.height_map_target.reset();
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return {image, triangles, iterations};
  }

 private:
  static std::shared_ptr<CombinePolyClippingAlpha> clipping() {
    if (!clipping_) clipping_ = std::make_shared<CombinePolyClippingAlpha>();
    return clipping_;
  }

  // Releases the pass before the engine it was made with.
  class Release : public ::testing::Environment {
   public:
    void TearDown() override {
      if (!clipping_) return;
      engine().make_current();
      clipping_.reset();
      engine().restore_current();
    }
  };

  static inline std::shared_ptr<CombinePolyClippingAlpha> clipping_;
  static inline ::testing::Environment* const release_clipping_ =
      ::testing::AddGlobalTestEnvironment(new Release);
};

}  // namespace tolvek::test
