// One frame's inputs assembled by the real code in the simulated host, with
// the effect's render thread running: the parameters checked out from the
// instance at the frame's time, the record updated from them, the set-up
// jobs run on the render thread, the frame's records filled from the
// composition and its layers, and every checkout back by the command's end.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "frame_assembly_rig.h"
#include "plugin/ae_pixel_data_2d_accessor.h"
#include "plugin/ae_world_2d_accessor.h"
#include "plugin/deliverable/sequence_data_update.h"
#include "plugin/scoped_checkout_all.h"
#include "scene/compute_nurbs_mesh_gpu.h"
#include "scene/compute_triangle_mesh_gpu.h"
#include "scene/generator_instancing_params.h"
#include "surface/ondrafel_mesh_knots.h"

namespace {

TEST_F(FrameAssembly, DefaultParametersGiveAFrameOfTheInputLayerSetUpForRendering) {
  assemble([this](tolvek::TimeVariableParameters& frame) {
    EffectSequenceData& r = record();
    EXPECT_EQ(frame.sequence, &r);
    EXPECT_EQ(frame.comp_size.width, kCompWidth);
    EXPECT_EQ(frame.comp_size.height, kCompHeight);
    EXPECT_NE(frame.camera, nullptr);
    ASSERT_NE(frame.lights, nullptr);
    EXPECT_EQ(frame.lights->count_lights(), 1u);  // the ambient light of a composition without
    ASSERT_NE(dynamic_cast<tolvek::AePixelData2dAccessor*>(frame.source.get()), nullptr);
    EXPECT_EQ(frame.source->get_width(), static_cast<std::uint64_t>(kLayerWidth));
    EXPECT_EQ(frame.backside, nullptr);
    EXPECT_EQ(frame.reflection, nullptr);
    EXPECT_EQ(frame.displacement, nullptr);
    // "Medium" antialiasing, no transparency, full reflectivity, spherical.
    EXPECT_EQ(frame.hw_samples, 4u);
    EXPECT_EQ(frame.jitter_views, 4u);
    EXPECT_EQ(frame.lens_views, 0u);
    EXPECT_EQ(frame.peel_layers, std::nullopt);
    EXPECT_EQ(frame.reflectivity, 1.0f);
    EXPECT_EQ(frame.env_mapping, 0);
    EXPECT_EQ(frame.shading.metal_coefficient, 1.0f);
    EXPECT_TRUE(frame.shading.disable_alpha_decal);
    EXPECT_EQ(frame.deformation, nullptr);
    EXPECT_TRUE(frame.soften_edges);
    ASSERT_NE(frame.model_transform, nullptr);
    // The frame gets its own model transform, not the record's, so the render can use it while the
    // record changes.
    EXPECT_NE(frame.model_transform.get(), &r.model_transform);

    const RenderInput& input = *frame.render_input;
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
    // Without animation the working grid holds the same bytes as the stored grid.
    EXPECT_TRUE(same_bytes(r.grid, stored()));
    // Every parameter stays out while the frame's inputs live.
    EXPECT_EQ(effect_->checkouts().outstanding(), std::size_t(P::kCount));
  });
}

// The popups are 1-based. By the cases, antialiasing 1 to 6 gives 0, 4, 4, 4, 4, 4 samples and 0,
// 0, 4, 8, 16, 24 jitter views. Transparency 2, 3 and 4 give 2, 4 and all (-1) peel layers, while
// 1 gives none.
TEST_F(FrameAssembly, AntialiasingAndTransparencyPopupsReachTheFrame) {
  const struct {
    const char* name;
    A_long antialiasing, transparency;
    std::uint64_t samples, jitter;
    std::optional<std::int32_t> peel;
  } cases[] = {
      {"none, disabled", 1, 1, 0, 0, std::nullopt},
      {"low, 2 layers", 2, 2, 4, 0, 2},
      {"medium, 4 layers", 3, 3, 4, 4, 4},
      {"high, all layers", 4, 4, 4, 8, -1},
      {"very high", 5, 1, 4, 16, std::nullopt},
      {"ultra high", 6, 1, 4, 24, std::nullopt},
      {"out of range counts as the first entry", 9, 0, 0, 0, std::nullopt},
  };
  // Each case sets both popups before assembling, so no case depends on the one before it.
  for (const auto& c : cases) {
    set(P::kAntialiasing, [&](PF_ParamDefUnion& u) { u.pd.value = c.antialiasing; });
    set(P::kTransparency3D, [&](PF_ParamDefUnion& u) { u.pd.value = c.transparency; });
    assemble([&](tolvek::TimeVariableParameters& frame) {
      EXPECT_EQ(frame.hw_samples, c.samples) << c.name;
      EXPECT_EQ(frame.jitter_views, c.jitter) << c.name;
      EXPECT_EQ(frame.lens_views, 0u) << c.name;
      EXPECT_EQ(frame.peel_layers, c.peel) << c.name;
    });
  }
}

// Percent sliders reach the frame divided by 100 (40 gives 0.4, 30 gives 0.3), and mapping mode 2
// becomes 1.
TEST_F(FrameAssembly, ReflectionAndMaterialSettingsReachTheFrame) {
  set(P::kReflectivity, [](PF_ParamDefUnion& u) { u.fs_d.value = 40.0; });
  set(P::kReflectionMappingMode, [](PF_ParamDefUnion& u) { u.pd.value = 2; });
  set(P::kMetal, [](PF_ParamDefUnion& u) { u.fs_d.value = 30.0; });
  set(P::kDisableAlphaDecal, [](PF_ParamDefUnion& u) { u.bd.value = 0; });
  assemble([](tolvek::TimeVariableParameters& frame) {
    EXPECT_FLOAT_EQ(frame.reflectivity, 0.4f);
    EXPECT_EQ(frame.env_mapping, 1);
    EXPECT_FLOAT_EQ(frame.shading.metal_coefficient, 0.3f);
    EXPECT_FALSE(frame.shading.disable_alpha_decal);
  });
}

// The threshold is strict: 0.001 itself gives no blur, and 0.0011 does.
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
    set(P::kPreBlur, [&](PF_ParamDefUnion& u) { u.fs_d.value = c.pre_blur; });
    // blurs() counts blur passes over the whole suite, so each case compares against the count
    // before it.
    const int before = blurs();
    assemble([&](tolvek::TimeVariableParameters& frame) {
      const auto* copy = dynamic_cast<tolvek::AeWorld2dAccessor*>(frame.source.get());
      EXPECT_EQ(copy != nullptr, c.blurred) << c.name;
      // The blurred copy is a host world that lives exactly as long as the frame.
      EXPECT_EQ(services().area<fxhost::HostWorlds>().live(), c.blurred ? 1u : 0u) << c.name;
      EXPECT_EQ(frame.render_input->bit_depth, 1) << c.name;
    });
    EXPECT_EQ(blurs() - before, c.blurred ? 1 : 0) << c.name;
    // The blurred copy went with the frame (checked by the fixture too).
    EXPECT_EQ(services().area<fxhost::HostWorlds>().live(), 0u) << c.name;
  }
}

// A layer parameter picks a layer through its dephault field: kMatte chooses the matte, and
// PF_LayerDefault_NONE chooses none.
TEST_F(FrameAssembly, BackSideReflectionAndDisplacementLayersAreCheckedOutWhenChosen) {
  const struct {
    const char* name;
    A_long backside, reflection, displace;
  } cases[] = {
      {"none chosen", PF_LayerDefault_NONE, PF_LayerDefault_NONE, PF_LayerDefault_NONE},
      {"the matte behind", kMatte, PF_LayerDefault_NONE, PF_LayerDefault_NONE},
      {"the matte reflected and displacing", PF_LayerDefault_NONE, kMatte, kMatte},
  };
  for (const auto& c : cases) {
    set(P::kBacksideLayer, [&](PF_ParamDefUnion& u) { u.ld.dephault = c.backside; });
    set(P::kReflectionLayer, [&](PF_ParamDefUnion& u) { u.ld.dephault = c.reflection; });
    set(P::kDisplaceLayer, [&](PF_ParamDefUnion& u) { u.ld.dephault = c.displace; });
    assemble([&](tolvek::TimeVariableParameters& frame) {
      const bool backside = c.backside == kMatte, reflection = c.reflection == kMatte,
                 displace = c.displace == kMatte;
      EXPECT_EQ(frame.backside != nullptr, backside) << c.name;
      EXPECT_EQ(frame.reflection != nullptr, reflection) << c.name;
      EXPECT_EQ(frame.displacement != nullptr, displace) << c.name;
      if (frame.reflection) {
        // The test expects the reflection to come through at a width of 8.
        EXPECT_EQ(frame.reflection->get_width(), 8u) << c.name;
      }
      EXPECT_EQ(record().has_backside_layer, backside) << c.name;
      EXPECT_EQ(record().has_displace_layer, displace) << c.name;
      EXPECT_EQ(frame.render_input->backside_shading, backside ? 1 : 0) << c.name;
      // A displacement layer selects channel 3; without one the channel is 4, as in the default
      // frame.
      EXPECT_EQ(frame.render_input->displacement.channel, displace ? 3 : 4) << c.name;
    });
  }
}

// The record keeps its tessellation objects between frames and replaces them only when the grid's
// size or the subdivision count changes.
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
  use_grid(make_lattice(3, 3));
  assemble();
  const Cached first = cached();
  // One owner is the record and the other is the mesh built from the knots.
  EXPECT_EQ(record().mesh_knots.use_count(), 2) << "the mesh holds the knots";

  assemble();
  const Cached second = cached();
  EXPECT_EQ(second.knots, first.knots);
  EXPECT_EQ(second.nurbs, first.nurbs);
  EXPECT_EQ(second.triangles, first.triangles);

  // A 4-by-3 lattice changes the grid's size, so the knots and both evaluators are rebuilt, while
  // the clipping alpha stays the same object.
  use_grid(make_lattice(4, 3));
  assemble();
  const Cached resized = cached();
  EXPECT_NE(resized.knots, second.knots);
  EXPECT_NE(resized.nurbs, second.nurbs);
  EXPECT_NE(resized.triangles, second.triangles);
  EXPECT_EQ(resized.clipping, first.clipping);
  EXPECT_EQ(record().mesh_knots->get_ns(), 13);

  set(P::kSubdivisions, [](PF_ParamDefUnion& u) { u.fd.value = to_fixed(64); });
  assemble();
  EXPECT_NE(cached().triangles, resized.triangles);
  EXPECT_EQ(record().nurbs_evaluator->get_subdivisions(), 64);
}

// By the cases, the subdivisions are held between 32 and a ceiling of 600, or 256 when adaptive,
// so 1000 gives 600 or 256 and 10 gives 32 either way. Backside shade popup 2 is stored as 1, and
// the alpha level of 30 is stored as 0.3.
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
    set(P::kSubdivisions, [&](PF_ParamDefUnion& u) { u.fd.value = to_fixed(c.subdivisions); });
    set(P::kAdaptive, [&](PF_ParamDefUnion& u) { u.bd.value = c.adaptive; });
    set(P::kBacksideShade, [](PF_ParamDefUnion& u) { u.pd.value = 2; });  // "Shaded"
    set(P::kAlphaLevel, [](PF_ParamDefUnion& u) { u.fs_d.value = 30.0; });
    assemble();
    EXPECT_EQ(record().subdivisions, c.expected) << c.name;
    EXPECT_EQ(record().adaptive, c.adaptive) << c.name;
    EXPECT_EQ(record().backside_shade, 1) << c.name;
    EXPECT_FLOAT_EQ(record().alpha_clip_level, 0.3f) << c.name;
  }
}

TEST_F(FrameAssembly, WithoutAnInputWorldTheLayerKeepsItsSize) {
  assemble();
  ASSERT_EQ(record().layer_width, kLayerWidth);
  comp().edit([](fxhost::Composition& c) { c.layers[0].width = 100; });
  // The editor's update, which has no world to give.
  host_->instead = [](PF_InData* in, PF_ParamDef*[]) {
    tolvek::ScopedCheckoutAll checkout(in, P::kCount, true);
    return update_sequence_data_for_frame(in, checkout.param_array(), nullptr);
  };
  EXPECT_EQ(effect_->run(PF_Cmd_SMART_RENDER, 0).err, PF_Err_NONE);
  host_->instead = nullptr;
  // With no world to measure, the record keeps its earlier size even though the layer is now 100
  // wide.
  EXPECT_EQ(record().layer_width, kLayerWidth);
  EXPECT_EQ(record().layer_height, kLayerHeight);
}

// Downsampled, the host hands the layer at the render's resolution; the
// record keeps its size in full-resolution pixels, whole however the factor
// divides in floating point (a seventh of 56 is 8, and 8 is 56 again). Each
// side goes by its own factor.
TEST_F(FrameAssembly, ADownsampledLayerKeepsItsFullResolutionSize) {
  const struct {
    A_long factor_x, factor_y, width, height, world_width, world_height;
  } cases[] = {{2, 2, 64, 32, 32, 16},
               {7, 7, 56, 28, 8, 4},
               {7, 7, 63, 35, 9, 5},
               {2, 1, 64, 32, 32, 32},
               {1, 3, 63, 36, 63, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.factor_x) + "x" + std::to_string(c.factor_y));
    comp().edit([&](fxhost::Composition& comp) {
      // The downsample is a ratio of 1 over the factor, which the record keeps as the float
      // 1/factor.
      comp.downsample_x = {1, A_u_long(c.factor_x)};
      comp.downsample_y = {1, A_u_long(c.factor_y)};
      fxhost::Layer& layer = comp.layers[0];
      layer.width = c.width;
      layer.height = c.height;
      layer.pixels = fxhost::LayerPixels::filled(c.width, c.height, {1, 0.5f, 0.5f, 0.5f});
      fxhost::center_anchor(layer);
    });
    assemble([&](tolvek::TimeVariableParameters& frame) {
      EXPECT_EQ(frame.source->get_width(), std::uint64_t(c.world_width));
      EXPECT_EQ(frame.source->get_height(), std::uint64_t(c.world_height));
    });
    EXPECT_EQ(record().layer_width, c.width);
    EXPECT_EQ(record().layer_height, c.height);
    EXPECT_FLOAT_EQ(record().downsample_x, 1.0f / c.factor_x);
    EXPECT_FLOAT_EQ(record().downsample_y, 1.0f / c.factor_y);
  }
}

TEST_F(FrameAssembly, ATextLayersAnchorMovesSoItsCentreLandsWhereAnImageLayersWould) {
  const struct {
    const char* name;
    fxhost::LayerKind kind;
    double anchor_x, anchor_y;
  } cases[] = {
      {"footage", fxhost::LayerKind::kFootage, 0.0, 0.0},
      // Half the layer less half the composition: -68, -34.
      {"text", fxhost::LayerKind::kText, 68.0, 34.0},
      {"shape", fxhost::LayerKind::kShape, 68.0, 34.0},
  };
  for (const auto& c : cases) {
    // Each case replaces the whole composition with one whose layer is of the case's kind.
    comp().set_composition(composition(c.kind));
    assemble();
    EXPECT_DOUBLE_EQ(record().model_transform.anchor.x, c.anchor_x) << c.name;
    EXPECT_DOUBLE_EQ(record().model_transform.anchor.y, c.anchor_y) << c.name;
  }
}

TEST_F(FrameAssembly, TheWorkingGridFoldsInAnimatedPointsAndAutomaticTangents) {
  // A quarter of the layer's width left of its centre at frame 4, halfway
  // between keyframes.
  const A_long step = comp().composition().time_step();
  // The x coordinate of the first control point's position, which is given keyframes at 0 and -32
  // at times 0 and 8 steps.
  const int x = P::control_point(0, 0, 0);
  PF_ParamDefUnion value = effect_->instance().value(x);
  value.fs_d.value = 0.0;
  effect_->instance().set_keyframe(x, 0, value);
  value.fs_d.value = -32.0;
  effect_->instance().set_keyframe(x, 8 * step, value);
  // The frame is read at time 4, halfway between the keyframes, and no check on the frame is
  // passed.
  assemble({}, 4);
  EXPECT_FLOAT_EQ(ControlPointGrid::get_cell_at(record().grid, 0, 0).get_handle(kCpPosition).x,
                  -0.5f);
  EXPECT_TRUE(same_bytes(stored(), make_lattice(2, 2))) << "the stored grid stays";

  set(P::kAutoTangentsEnable, [](PF_ParamDefUnion& u) { u.bd.value = 1; });
  set(P::kTangentTension, [](PF_ParamDefUnion& u) { u.fs_d.value = 50.0; });
  // With automatic tangents on, the record's grid enables them and reports a size of 1.5 for a
  // tension of 50.
  assemble({}, 4);
  EXPECT_TRUE(record().grid.auto_tangents.enabled);
  EXPECT_DOUBLE_EQ(record().grid.auto_tangents.size, 1.5);
}

}  // namespace
