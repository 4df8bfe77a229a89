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
  // The whole composition unless a test crops it.
  std::optional<FrameWindow> window;
  // Told of each stage when the frame is measured.
  IFrameStageObserver* stages = nullptr;
};

struct RoadResult {
  Image image;
  std::int64_t triangles;
  std::int32_t iterations;
};

class FrameRoadTest : public LitSceneTest {
 protected:
  RoadResult render_road(const RoadFrame& frame) {
    NeverAbort abort;
    FlatSheet sheet(frame);
    sheet.sequence.poly_clipping_alpha = clipping();
    sheet.input->displacement.channel = 4;
    set_material(frame.material);
    TimeVariableParameters inputs(frame.camera, frame.lights, {frame.comp.width, frame.comp.height},
                                  &sheet.sequence, frame.layer->view(), nullptr, nullptr,
                                  frame.displacement, sheet.input, frame.hw_samples,
                                  frame.jitter_views, 0, MaterialShadingSettings(0.0f, false), 0,
                                  0.0f, frame.peel_layers, sheet.model, nullptr, nullptr, true);
    const FrameWindow window = frame.window.value_or(FrameWindow{
        0, 0, frame.comp.width, frame.comp.height, frame.comp.width, frame.comp.height});
    std::int64_t triangles = -1;
    std::int32_t iterations = -1;
    std::shared_ptr<I2dArrayAccessor> result;
    MainRender(abort, {window.width, window.height, window}, &inputs, false, &triangles,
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
