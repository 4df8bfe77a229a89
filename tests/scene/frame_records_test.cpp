// The records that carry one frame's inputs to the render thread.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scene/effect_sequence_data.h"
#include "scene/generator_instancing_params.h"
#include "scene/render_input.h"
#include "scene/time_variable_parameters.h"

namespace {

TEST(FrameRecords, RenderInputStartsWithTheDefaultDisplacementAndNoSetUpValues) {
  EffectSequenceData record;
  const RenderInput input(&record, &record.grid, 2, nullptr);
  EXPECT_EQ(input.sequence, &record);
  EXPECT_EQ(input.grid, &record.grid);
  EXPECT_EQ(input.bit_depth, 2);
  EXPECT_EQ(input.mesh, nullptr);
  EXPECT_EQ(input.backside_shading, 0);
  const DisplacementSettings& d = input.displacement;
  EXPECT_EQ(d.channel, 0);
  EXPECT_FALSE(d.use_alpha_as_mask);
  EXPECT_FALSE(d.polygonal_alpha_clip);
  EXPECT_TRUE(d.premultiply);
  EXPECT_EQ(d.scale, 0.0f);
  EXPECT_EQ(d.bias, 0.0f);
  EXPECT_EQ(d.lod_bias, 0.0f);
  EXPECT_EQ(d.alpha_clip_level, 0.5f);
}

// Notes its release in a shared log.
struct Traced {
  Traced(std::shared_ptr<std::vector<int>> l, int i) : log(std::move(l)), id(i) {}
  ~Traced() { log->push_back(id); }
  std::shared_ptr<std::vector<int>> log;
  int id;
};

template <typename T>
std::shared_ptr<T> traced(const std::shared_ptr<std::vector<int>>& log, int id) {
  auto tracer = std::make_shared<Traced>(log, id);
  return std::shared_ptr<T>(tracer, nullptr);
}

TEST(FrameRecords, FrameInputsOwnACopyOfTheTransformAndReleaseInReverseOrder) {
  EffectSequenceData record;
  record.model_transform.position.x = 12.0;
  auto log = std::make_shared<std::vector<int>>();
  {
    const tolvek::TimeVariableParameters frame(
        traced<tolvek::IVirtualCameraParameters>(log, 1), traced<tolvek::ILightCollection>(log, 2),
        {640, 480}, &record, traced<tolvek::I2dArrayAccessor>(log, 3),
        traced<tolvek::I2dArrayAccessor>(log, 4), traced<tolvek::I2dArrayAccessor>(log, 5),
        traced<tolvek::I2dArrayAccessor>(log, 6), traced<RenderInput>(log, 7), 4, 8, 0,
        MaterialShadingSettings(0.25f, true), 1, 0.5f, -1, record.model_transform,
        traced<tolvek::IDeformationCollection>(log, 8), traced<tolvek::ScopedCheckoutAll>(log, 9),
        true);
    record.model_transform.position.x = 99.0;
    EXPECT_EQ(frame.model_transform->position.x, 12.0);
    EXPECT_EQ(frame.shading.metal_coefficient, 0.25f);
    EXPECT_TRUE(frame.shading.disable_alpha_decal);
    EXPECT_EQ(frame.peel_layers, -1);
  }
  EXPECT_EQ(*log, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

}  // namespace
