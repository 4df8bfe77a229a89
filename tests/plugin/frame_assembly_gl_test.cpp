// One frame's inputs assembled by the real code with the effect's render
// thread running: the record updated from the parameters, the set-up jobs run
// on the render thread, and the frame's records filled. The host's parameter
// checkout, composition and pixel services are stand-ins until the simulated
// host serves them.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <optional>

#include "frame_assembly_rig.h"
#include "plugin/ae_pixel_data_2d_accessor.h"
#include "plugin/ae_world_2d_accessor.h"
#include "plugin/deliverable/frame_input_assembly.h"
#include "plugin/deliverable/sequence_data_update.h"
#include "plugin/global_data.h"
#include "plugin/scoped_global_data_lock.h"
#include "scene/compute_nurbs_mesh_gpu.h"
#include "scene/compute_triangle_mesh_gpu.h"
#include "scene/effect_sequence_data.h"
#include "scene/generator_instancing_params.h"
#include "support/grid_test_support.h"
#include "surface/ondrafel_mesh_knots.h"
#include "world_stand_in.h"

namespace {

TEST_F(FrameAssembly, DefaultParametersGiveAFrameOfTheInputLayerSetUpForRendering) {
  auto frame = assemble();
  ASSERT_NE(frame, nullptr);
  EffectSequenceData& r = record();
  EXPECT_EQ(frame->sequence, &r);
  EXPECT_EQ(frame->comp_size.width, kCompWidth);
  EXPECT_EQ(frame->comp_size.height, kCompHeight);
  EXPECT_NE(frame->camera, nullptr);
  ASSERT_NE(frame->lights, nullptr);
  EXPECT_EQ(frame->lights->count_lights(), 1u);  // the ambient light of a composition without
  ASSERT_NE(dynamic_cast<tolvek::AePixelData2dAccessor*>(frame->source.get()), nullptr);
  EXPECT_EQ(frame->source->get_width(), static_cast<std::uint64_t>(kLayerWidth));
  EXPECT_EQ(frame->backside, nullptr);
  EXPECT_EQ(frame->reflection, nullptr);
  EXPECT_EQ(frame->displacement, nullptr);
  // "Medium" antialiasing, no transparency, full reflectivity, spherical.
  EXPECT_EQ(frame->hw_samples, 4u);
  EXPECT_EQ(frame->jitter_views, 4u);
  EXPECT_EQ(frame->lens_views, 0u);
  EXPECT_EQ(frame->peel_layers, std::nullopt);
  EXPECT_EQ(frame->reflectivity, 1.0f);
  EXPECT_EQ(frame->env_mapping, 0);
  EXPECT_EQ(frame->shading.metal_coefficient, 1.0f);
  EXPECT_TRUE(frame->shading.disable_alpha_decal);
  EXPECT_EQ(frame->deformation, nullptr);
  EXPECT_TRUE(frame->soften_edges);
  ASSERT_NE(frame->model_transform, nullptr);
  EXPECT_NE(frame->model_transform.get(), &r.model_transform);

  const RenderInput& input = *frame->render_input;
  EXPECT_EQ(input.mesh, r.triangle_mesh.get());
  EXPECT_EQ(input.grid, &r.grid);
  EXPECT_EQ(input.bit_depth, 1);
  EXPECT_EQ(input.subdivisions, 100);
  EXPECT_EQ(input.render_mode, 1);
  EXPECT_EQ(input.displacement.channel, 4);  // no displacement layer
  EXPECT_EQ(input.instancing->count_instances(), 1);
  EXPECT_NE(r.mesh_knots, nullptr);
  EXPECT_NE(r.nurbs_evaluator, nullptr);
  EXPECT_NE(r.triangle_evaluator, nullptr);
  EXPECT_NE(r.poly_clipping_alpha, nullptr);
  EXPECT_EQ(r.layer_width, kLayerWidth);
  EXPECT_TRUE(same_bytes(r.grid, *stored_));

  EXPECT_EQ(checkouts.out, P::kCount);
  EXPECT_EQ(checkouts.back, 0);
  frame.reset();
  EXPECT_EQ(checkouts.back, P::kCount);
}

TEST_F(FrameAssembly, QualityPopupsReachTheFrame) {
  values_[P::kAntialiasing].u.pd.value = 6;
  values_[P::kTransparency3D].u.pd.value = 4;
  values_[P::kReflectivity].u.fs_d.value = 40.0;
  values_[P::kReflectionMappingMode].u.pd.value = 2;
  values_[P::kMetal].u.fs_d.value = 30.0;
  values_[P::kDisableAlphaDecal].u.bd.value = 0;
  const auto frame = assemble();
  EXPECT_EQ(frame->hw_samples, 4u);
  EXPECT_EQ(frame->jitter_views, 24u);
  EXPECT_EQ(frame->peel_layers, -1);
  EXPECT_FLOAT_EQ(frame->reflectivity, 0.4f);
  EXPECT_EQ(frame->env_mapping, 1);
  EXPECT_FLOAT_EQ(frame->shading.metal_coefficient, 0.3f);
  EXPECT_FALSE(frame->shading.disable_alpha_decal);
}

TEST_F(FrameAssembly, PreBlurAboveAThousandthMakesABlurredCopyForTheFrame) {
  const struct {
    const char* name;
    double pre_blur;
    bool blurred;
  } cases[] = {{"none", 0.0, false},
               {"at 0.001", 0.001, false},
               {"above 0.001", 0.0011, true},
               {"ten", 10.0, true}};
  for (const auto& c : cases) {
    values_[P::kPreBlur].u.fs_d.value = c.pre_blur;
    const int made = worlds_.made();
    auto frame = assemble();
    const auto* copy = dynamic_cast<tolvek::AeWorld2dAccessor*>(frame->source.get());
    EXPECT_EQ(copy != nullptr, c.blurred) << c.name;
    EXPECT_EQ(worlds_.made() - made, c.blurred ? 1 : 0) << c.name;
    if (c.blurred) {
      EXPECT_DOUBLE_EQ(worlds_.blurs().back().radius, c.pre_blur) << c.name;
      EXPECT_EQ(frame->render_input->bit_depth, 1) << c.name;
    }
    frame.reset();
    EXPECT_EQ(worlds_.disposed(), worlds_.made()) << c.name;
  }
}

TEST_F(FrameAssembly, EmptyBackSideAndReflectionLayersAreAbsentADisplacementLayerIsNot) {
  TestWorld empty(0, 0, PF_PixelFormat_ARGB32);
  TestWorld pixels(8, 8, PF_PixelFormat_ARGB32);
  PF_EffectWorld zero_width = *pixels.get();
  zero_width.width = 0;
  values_[P::kBacksideLayer].u.ld = zero_width;
  values_[P::kReflectionLayer].u.ld = *pixels.get();
  values_[P::kDisplaceLayer].u.ld = zero_width;
  auto frame = assemble();
  EXPECT_EQ(frame->backside, nullptr);
  ASSERT_NE(frame->reflection, nullptr);
  EXPECT_EQ(frame->reflection->get_width(), 8u);
  ASSERT_NE(frame->displacement, nullptr);
  EXPECT_EQ(record().has_backside_layer, 1);
  EXPECT_EQ(record().has_displace_layer, 1);
  EXPECT_EQ(frame->render_input->backside_shading, 1);
  EXPECT_EQ(frame->render_input->displacement.channel, 3);  // "Blue"
  frame.reset();

  values_[P::kBacksideLayer].u.ld = *empty.get();
  values_[P::kDisplaceLayer].u.ld = *empty.get();
  frame = assemble();
  EXPECT_EQ(record().has_backside_layer, 0);
  EXPECT_EQ(record().has_displace_layer, 0);
  EXPECT_EQ(frame->displacement, nullptr);
}

TEST_F(FrameAssembly, TessellationInputsAreRebuiltOnlyWhenTheGridOrSubdivisionsChange) {
  struct Cached {
    const void* knots;
    const void* nurbs;
    const void* triangles;
    const void* clipping;
  };
  const auto cached = [this] {
    const EffectSequenceData& r = record();
    return Cached{r.mesh_knots.get(), r.nurbs_evaluator.get(), r.triangle_evaluator.get(),
                  r.poly_clipping_alpha.get()};
  };
  *stored_ = make_lattice(3, 3);
  assemble();
  const Cached first = cached();
  EXPECT_EQ(record().mesh_knots.use_count(), 2) << "the mesh holds the knots";

  assemble();
  const Cached second = cached();
  EXPECT_EQ(second.knots, first.knots);
  EXPECT_EQ(second.nurbs, first.nurbs);
  EXPECT_EQ(second.triangles, first.triangles);

  *stored_ = make_lattice(4, 3);
  assemble();
  const Cached resized = cached();
  EXPECT_NE(resized.knots, second.knots);
  EXPECT_NE(resized.nurbs, second.nurbs);
  EXPECT_NE(resized.triangles, second.triangles);
  EXPECT_EQ(resized.clipping, first.clipping);
  EXPECT_EQ(record().mesh_knots->get_ns(), 13);

  values_[P::kSubdivisions].u.fd.value = fixed(64);
  assemble();
  EXPECT_NE(cached().triangles, resized.triangles);
  EXPECT_EQ(record().nurbs_evaluator->get_subdivisions(), 64);
}

TEST_F(FrameAssembly, TheRecordTakesTheRenderSettingsFromTheParameters) {
  const struct {
    const char* name;
    double subdivisions;
    bool adaptive;
    int expected;
  } cases[] = {
      {"1000 without adaptive", 1000, false, 600},
      {"1000 adaptive", 1000, true, 256},
      {"10 without adaptive", 10, false, 32},
      {"10 adaptive", 10, true, 32},
  };
  for (const auto& c : cases) {
    values_[P::kSubdivisions].u.fd.value = fixed(c.subdivisions);
    values_[P::kAdaptive].u.bd.value = c.adaptive;
    values_[P::kBacksideShade].u.pd.value = 2;  // "Shaded"
    values_[P::kAlphaLevel].u.fs_d.value = 30.0;
    assemble();
    EXPECT_EQ(record().subdivisions, c.expected) << c.name;
    EXPECT_EQ(record().adaptive, c.adaptive) << c.name;
    EXPECT_EQ(record().backside_shade, 1) << c.name;
    EXPECT_FLOAT_EQ(record().alpha_clip_level, 0.3f) << c.name;
  }
}

TEST_F(FrameAssembly, WithoutAnInputWorldTheLayerKeepsItsSizeAndOrigin) {
  input_.get()->origin_x = 6;
  input_.get()->origin_y = 4;
  assemble();
  in_ = frame_in_data();
  std::vector<PF_ParamDef*> pointers;
  for (PF_ParamDef& def : values_) pointers.push_back(&def);
  ASSERT_EQ(update_sequence_data_for_frame(&in_, pointers.data(), nullptr), PF_Err_NONE);
  EXPECT_EQ(record().layer_width, kLayerWidth);
  EXPECT_EQ(record().layer_height, kLayerHeight);
  EXPECT_EQ(record().layer_origin_x, 6);
  EXPECT_EQ(record().layer_origin_y, 4);
}

TEST_F(FrameAssembly, ATextLayersAnchorMovesSoItsCentreLandsWhereAnImageLayersWould) {
  input_.get()->origin_x = 10;
  input_.get()->origin_y = 20;
  const struct {
    const char* name;
    AEGP_ObjectType type;
    double anchor_x, anchor_y;
  } cases[] = {
      {"solid", AEGP_ObjectType_AV, 0.0, 0.0},
      // Origin plus half the layer less half the composition: -58, -14.
      {"text", AEGP_ObjectType_TEXT, 58.0, 14.0},
      {"shape", AEGP_ObjectType_SHAPE, 58.0, 14.0},
  };
  for (const auto& c : cases) {
    composition_.layer_type = c.type;
    assemble();
    EXPECT_DOUBLE_EQ(record().model_transform.anchor.x, c.anchor_x) << c.name;
    EXPECT_DOUBLE_EQ(record().model_transform.anchor.y, c.anchor_y) << c.name;
  }
}

TEST_F(FrameAssembly, TheWorkingGridFoldsInAnimatedPointsAndAutomaticTangents) {
  composition_.animated = {P::control_point(0, 0, 0)};
  values_[P::control_point(0, 0, 0)].u.fs_d.value = -16.0;  // a quarter of the layer's width
  assemble();
  EXPECT_FLOAT_EQ(ControlPointGrid::get_cell_at(record().grid, 0, 0).get_handle(kCpPosition).x,
                  -0.5f);
  EXPECT_TRUE(same_bytes(*stored_, make_lattice(2, 2))) << "the stored grid stays";

  values_[P::kAutoTangentsEnable].u.bd.value = 1;
  values_[P::kTangentTension].u.fs_d.value = 50.0;
  assemble();
  EXPECT_TRUE(record().grid.auto_tangents.enabled);
  EXPECT_DOUBLE_EQ(record().grid.auto_tangents.size, 1.5);
}

}  // namespace
