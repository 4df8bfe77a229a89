// Tolvek Kalivrant's frame: the extruded sheet's thickness, the box
// deformation and the soften-edges switch come from its own groups, and no
// back side is ever looked for.
#include <gtest/gtest.h>

#include "frame_assembly_rig.h"
#include "plugin/deliverable/variant_frame_settings.h"
#include "scene/deformation_transform_parameters.h"

namespace {

TEST_F(FrameAssembly, ANewInstanceRendersAnExtrudedSheetWithAnUnbentBoxAndNoBackSide) {
  auto frame = assemble();
  ASSERT_NE(frame, nullptr);
  const EffectSequenceData& r = record();
  EXPECT_FLOAT_EQ(r.extrude_thickness, 40.0f);
  EXPECT_FLOAT_EQ(frame->render_input->displacement.bias, 40.0f);
  EXPECT_EQ(r.backside_shade, 0);
  EXPECT_EQ(r.has_backside_layer, 0);
  EXPECT_EQ(frame->backside, nullptr);
  EXPECT_EQ(frame->render_input->backside_shading, 0);
  EXPECT_TRUE(frame->soften_edges);
  EXPECT_TRUE(kSideWalls);

  const auto* box =
      dynamic_cast<const tolvek::DeformationTransformParameters*>(frame->deformation.get());
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->is_enabled());
  EXPECT_FALSE(box->is_region_visible());
  EXPECT_EQ(box->get_deform_type(), 0);
  EXPECT_EQ(box->get_amplitude(), 0.0f);
  EXPECT_DOUBLE_EQ(box->center.x, kCompWidth / 2.0);
  EXPECT_DOUBLE_EQ(box->center.y, kCompHeight / 2.0);
  EXPECT_DOUBLE_EQ(box->size.z, 1000.0);

  EXPECT_EQ(checkouts.out, P::kCount);
  frame.reset();
  EXPECT_EQ(checkouts.back, P::kCount);
}

TEST_F(FrameAssembly, TheGroupsOwnValuesReachTheFrame) {
  values_[P::kExtrusionThickness].u.fs_d.value = 12.3;
  values_[P::kSoftenEdges].u.bd.value = 0;
  values_[P::kShowDeformationBox].u.bd.value = 1;
  values_[P::kDeformationPositionX].u.fs_d.value = -30.0;
  values_[P::kDeformationType].u.pd.value = 3;
  values_[P::kDeformationAmplitude].u.fs_d.value = 150.0;
  const auto frame = assemble();
  EXPECT_EQ(record().extrude_thickness, 12.3f);
  EXPECT_EQ(frame->render_input->displacement.bias, 12.3f);
  EXPECT_FALSE(frame->soften_edges);
  const tolvek::IDeformationCollection& box = *frame->deformation;
  EXPECT_TRUE(box.is_region_visible());
  EXPECT_DOUBLE_EQ(box.get_region_center().x, kCompWidth / 2.0 - 30.0);
  EXPECT_EQ(box.get_deform_type(), 2);
  EXPECT_FLOAT_EQ(box.get_amplitude(), 1.5f);
}

TEST_F(FrameAssembly, DisplacementAndReflectionLayersAreTakenAtItsOwnIndices) {
  TestWorld displace(8, 8, PF_PixelFormat_ARGB32);
  TestWorld reflect(16, 4, PF_PixelFormat_ARGB32);
  values_[P::kDisplaceLayer].u.ld = *displace.get();
  values_[P::kReflectionLayer].u.ld = *reflect.get();
  values_[P::kUseLayers].u.pd.value = 2;  // "Red"
  const auto frame = assemble();
  ASSERT_NE(frame->displacement, nullptr);
  EXPECT_EQ(frame->displacement->get_width(), 8u);
  ASSERT_NE(frame->reflection, nullptr);
  EXPECT_EQ(frame->reflection->get_width(), 16u);
  EXPECT_EQ(record().has_displace_layer, 1);
  EXPECT_EQ(frame->render_input->displacement.channel, 1);
  EXPECT_EQ(frame->backside, nullptr);
}

}  // namespace
