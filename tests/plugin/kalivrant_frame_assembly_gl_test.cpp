// Tolvek Kalivrant's frame: the extruded sheet's thickness, the box
// deformation and the soften-edges switch come from its own groups, and no
// back side is ever looked for.
#include <gtest/gtest.h>

#include "frame_assembly_rig.h"
#include "plugin/deliverable/variant_frame_settings.h"
#include "scene/deformation_transform_parameters.h"

namespace {

TEST_F(FrameAssembly, ANewInstanceRendersAnExtrudedSheetWithAnUnbentBoxAndNoBackSide) {
  assemble([this](tolvek::TimeVariableParameters& frame) {
    const EffectSequenceData& r = record();
    // A new instance's extrusion thickness is 40, and the same 40 reaches the renderer as the
    // displacement bias, so the thickness and the bias are one value.
    EXPECT_FLOAT_EQ(r.extrude_thickness, 40.0f);
    EXPECT_FLOAT_EQ(frame.render_input->displacement.bias, 40.0f);
    // No back side is recorded, none is attached to the frame and the render input's back-side
    // shading stays at 0.
    EXPECT_EQ(r.backside_shade, 0);
    EXPECT_EQ(r.has_backside_layer, 0);
    EXPECT_EQ(frame.backside, nullptr);
    EXPECT_EQ(frame.render_input->backside_shading, 0);
    EXPECT_TRUE(frame.soften_edges);
    // kSideWalls is not read from the frame, but it is pinned to true alongside the frame's own
    // values.
    EXPECT_TRUE(kSideWalls);

    // The frame holds the deformation through its interface; the cast checks the concrete type and
    // opens up the public centre and size fields.
    const auto* box =
        dynamic_cast<const tolvek::DeformationTransformParameters*>(frame.deformation.get());
    // ASSERT ends the test here on a failed cast, before box is dereferenced below.
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->is_enabled());
    EXPECT_FALSE(box->is_region_visible());
    // Kind 0 with amplitude 0 moves no point, even though the box is enabled.
    EXPECT_EQ(box->get_deform_type(), 0);
    EXPECT_EQ(box->get_amplitude(), 0.0f);
    // With the position sliders at 0, the centre is the composition's centre in pixels.
    EXPECT_DOUBLE_EQ(box->center.x, kCompWidth / 2.0);
    EXPECT_DOUBLE_EQ(box->center.y, kCompHeight / 2.0);
    EXPECT_DOUBLE_EQ(box->size.z, 1000.0);

    // Every parameter stays out while the frame's inputs live; `assemble`
    // sees them all back once the command is done.
    EXPECT_EQ(effect_->checkouts().outstanding(), std::size_t(P::kCount));
  });
}

// Each value is set before assemble, so the command reads the changed parameters.
TEST_F(FrameAssembly, TheGroupsOwnValuesReachTheFrame) {
  set(P::kExtrusionThickness, [](PF_ParamDefUnion& u) { u.fs_d.value = 12.3; });
  set(P::kSoftenEdges, [](PF_ParamDefUnion& u) { u.bd.value = 0; });
  set(P::kShowDeformationBox, [](PF_ParamDefUnion& u) { u.bd.value = 1; });
  set(P::kDeformationPositionX, [](PF_ParamDefUnion& u) { u.fs_d.value = -30.0; });
  set(P::kDeformationType, [](PF_ParamDefUnion& u) { u.pd.value = 3; });
  set(P::kDeformationAmplitude, [](PF_ParamDefUnion& u) { u.fs_d.value = 150.0; });
  assemble([this](tolvek::TimeVariableParameters& frame) {
    // 12.3 converted to float gives the same float on both sides, so exact equality holds here.
    EXPECT_EQ(record().extrude_thickness, 12.3f);
    EXPECT_EQ(frame.render_input->displacement.bias, 12.3f);
    EXPECT_FALSE(frame.soften_edges);
    ASSERT_NE(frame.deformation, nullptr);
    // This reads through the interface; its getters must report what the concrete fields hold.
    const tolvek::IDeformationCollection& box = *frame.deformation;
    EXPECT_TRUE(box.is_region_visible());
    // The X slider offsets the box from the composition's centre: width / 2 + (-30).
    EXPECT_DOUBLE_EQ(box.get_region_center().x, kCompWidth / 2.0 - 30.0);
    // Popup value 3 becomes kind 2, because the popup counts from 1 and the kind from 0.
    EXPECT_EQ(box.get_deform_type(), 2);
    // The amplitude arrives as percent / 100: 150 becomes 1.5.
    EXPECT_FLOAT_EQ(box.get_amplitude(), 1.5f);
  });
}

TEST_F(FrameAssembly, DisplacementAndReflectionLayersAreTakenAtItsOwnIndices) {
  // A second matte of its own size below the first, to tell them apart.
  comp().edit([](fxhost::Composition& c) {
    // A 16-pixel-wide opaque white solid, so its width differs from the first matte's 8.
    fxhost::Layer wide = fxhost::make_layer(c, fxhost::LayerKind::kSolid, "Wide matte");
    wide.width = 16;
    wide.height = 4;
    wide.pixels = fxhost::LayerPixels::filled(16, 4, {1, 1, 1, 1});
    c.layers.push_back(wide);
  });
  // The test refers to the matte pushed last by this index.
  constexpr A_long kWideMatte = 3;
  set(P::kDisplaceLayer, [](PF_ParamDefUnion& u) { u.ld.dephault = kMatte; });
  set(P::kReflectionLayer, [](PF_ParamDefUnion& u) { u.ld.dephault = kWideMatte; });
  set(P::kUseLayers, [](PF_ParamDefUnion& u) { u.pd.value = 2; });  // "Red"
  assemble([this](tolvek::TimeVariableParameters& frame) {
    ASSERT_NE(frame.displacement, nullptr);
    // The width tells which matte was taken: 8 for the displacement layer, 16 for the reflection
    // layer.
    EXPECT_EQ(frame.displacement->get_width(), 8u);
    ASSERT_NE(frame.reflection, nullptr);
    EXPECT_EQ(frame.reflection->get_width(), 16u);
    EXPECT_EQ(record().has_displace_layer, 1);
    // The popup's "Red", value 2, reaches the render input as channel 1.
    EXPECT_EQ(frame.render_input->displacement.channel, 1);
    // Picking layers for displacement and reflection still brings in no back side.
    EXPECT_EQ(frame.backside, nullptr);
  });
}

}  // namespace
