// The records that carry one frame's inputs to the render thread.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scene/effect_sequence_data.h"
#include "scene/generator_instancing_params.h"
#include "scene/render_input.h"
#include "scene/render_input_setup.h"
#include "scene/time_variable_parameters.h"

namespace {

// Only the constructor runs here, so the fields that complete_render_input fills are checked at
// the defaults the constructor leaves them.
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

TEST(FrameRecords, TheRecordCompletesTheRenderInput) {
  EffectSequenceData record;
  record.render_mode = 2;
  record.subdivisions = 77;
  record.displace_height = 12.75;
  record.extrude_thickness = 3.5f;
  record.use_alpha_as_mask = false;
  record.polygonal_alpha_clip = true;
  record.premultiply = false;
  record.alpha_clip_level = 0.25f;
  RenderInput input(&record, &record.grid, 0, nullptr);
  // This copies the record's mode, subdivisions and displacement choices into the input; lod_bias
  // stays at zero because the record sets nothing for it.
  tolvek::complete_render_input(input, record);
  EXPECT_EQ(input.render_mode, 2);
  EXPECT_EQ(input.subdivisions, 77);
  const DisplacementSettings& d = input.displacement;
  // The record's displace_height becomes the displacement scale and extrude_thickness its bias;
  // 12.75 and 3.5 are exact in float, so exact equality holds.
  EXPECT_EQ(d.scale, 12.75f);
  EXPECT_EQ(d.bias, 3.5f);
  EXPECT_FALSE(d.use_alpha_as_mask);
  EXPECT_TRUE(d.polygonal_alpha_clip);
  EXPECT_FALSE(d.premultiply);
  EXPECT_EQ(d.lod_bias, 0.0f);
  EXPECT_EQ(d.alpha_clip_level, 0.25f);
}

TEST(FrameRecords, TheShadersNumberTheDisplacementChannelAndTheBackSide) {
  const struct {
    const char* name;
    std::int32_t has_displace_layer, displace_channel, has_backside_layer, backside_shade;
    std::int32_t channel, backside_shading;
  } cases[] = {
      {"luminance", 1, 0, 0, 0, 5, 0},
      {"red", 1, 1, 0, 0, 1, 0},
      {"blue", 1, 3, 0, 0, 3, 0},
      {"alpha", 1, 4, 0, 0, 4, 0},
      {"no displacement layer: alpha", 0, 1, 0, 0, 4, 0},
      {"shaded back side", 1, 0, 0, 1, 5, 2},
      {"a back-side layer", 1, 0, 1, 1, 5, 1},
  };
  // Per the table, displace_channel 0 maps to shader channel 5, channels 1 to 4 keep their number,
  // and without a displacement layer the channel is 4 whatever was chosen. backside_shade 1 gives
  // 2 alone and 1 with a back-side layer.
  for (const auto& c : cases) {
    EffectSequenceData record;
    record.has_displace_layer = c.has_displace_layer;
    record.displace_channel = c.displace_channel;
    record.has_backside_layer = c.has_backside_layer;
    record.backside_shade = c.backside_shade;
    RenderInput input(&record, &record.grid, 0, nullptr);
    tolvek::complete_render_input(input, record);
    EXPECT_EQ(input.displacement.channel, c.channel) << c.name;
    EXPECT_EQ(input.backside_shading, c.backside_shading) << c.name;
  }
}

// Notes its release in a shared log.
struct Traced {
  Traced(std::shared_ptr<std::vector<int>> l, int i) : log(std::move(l)), id(i) {}
  ~Traced() { log->push_back(id); }
  std::shared_ptr<std::vector<int>> log;
  int id;
};

// The aliasing constructor makes a shared_ptr<T> that holds no object but owns the Traced, so
// abstract interfaces need no instance and dropping the last copy logs the id.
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
    // The owners are numbered 1 to 9 in argument order, which this check takes to be the order the
    // frame declares its members.
    const tolvek::TimeVariableParameters frame(
        traced<tolvek::IVirtualCameraParameters>(log, 1), traced<tolvek::ILightCollection>(log, 2),
        {640, 480}, &record, traced<tolvek::I2dArrayAccessor>(log, 3),
        traced<tolvek::I2dArrayAccessor>(log, 4), traced<tolvek::I2dArrayAccessor>(log, 5),
        traced<tolvek::I2dArrayAccessor>(log, 6), traced<RenderInput>(log, 7), 4, 8, 0,
        MaterialShadingSettings(0.25f, true), 1, 0.5f, -1, record.model_transform,
        traced<tolvek::IDeformationCollection>(log, 8), traced<tolvek::ScopedCheckoutAll>(log, 9),
        true);
    // Changing the record after construction must not reach the frame, which proves it holds its
    // own copy of the transform.
    record.model_transform.position.x = 99.0;
    EXPECT_EQ(frame.model_transform->position.x, 12.0);
    EXPECT_EQ(frame.shading.metal_coefficient, 0.25f);
    EXPECT_TRUE(frame.shading.disable_alpha_decal);
    EXPECT_EQ(frame.peel_layers, -1);
  }
  // Leaving the scope destroys the frame, and members are destroyed in reverse declaration order,
  // so the ids come back from 9 down to 1.
  EXPECT_EQ(*log, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

}  // namespace
