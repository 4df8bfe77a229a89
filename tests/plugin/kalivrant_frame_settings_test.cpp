// Tolvek Kalivrant's frame settings read from its parameters: the box
// deformation placed in composition pixels, its kind and strength, the
// extrusion thickness and the soften-edges switch, and no back side.
#include <gtest/gtest.h>

#include "effect_params.h"
#include "plugin/deliverable/variant_frame_settings.h"
#include "scene/deformation_transform_parameters.h"

namespace {

using P = EffectParamIndex;
using tolvek::DeformationTransformParameters;

// Builds the deformation from the fixture's own parameters on each call, so a test changes a
// slider and then calls deformation again.
class KalivrantFrameSettings : public ::testing::Test {
 protected:
  // Each call replaces made_, which owns the result, so the reference returned stays valid only
  // until the next call.
  const DeformationTransformParameters& deformation(tolvek::TSize2D<std::int32_t> comp) {
    made_ = make_deformation_params(params_.get(), comp);
    const auto* box = dynamic_cast<const DeformationTransformParameters*>(made_.get());
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_NE(box, nullptr);
    return *box;
  }

  fxhost::HostServices host_;
  EffectParams params_{host_};
  std::shared_ptr<tolvek::IDeformationCollection> made_;
};

// A default box has zero centre and size, kind 0, amplitude 0 and is hidden, yet is_enabled is
// still true.
TEST(DeformationTransformParameters, StartsAsAnEmptyBoxThatIsNeverOff) {
  const DeformationTransformParameters box;
  // Everything is read through the interface, so the getters are checked against the defaults as
  // well.
  const tolvek::IDeformationCollection& as_read = box;
  EXPECT_TRUE(as_read.is_enabled());
  EXPECT_EQ(as_read.get_region_center().x, 0.0);
  EXPECT_EQ(as_read.get_region_size().z, 0.0);
  EXPECT_EQ(as_read.get_deform_type(), 0);
  EXPECT_EQ(as_read.get_amplitude(), 0.0f);
  EXPECT_FALSE(as_read.is_region_visible());
}

TEST_F(KalivrantFrameSettings, ANewInstanceTwistsByNothingInABoxOnTheCompositionsCentre) {
  const DeformationTransformParameters& box = deformation({1920, 1080});
  EXPECT_DOUBLE_EQ(box.center.x, 960.0);
  EXPECT_DOUBLE_EQ(box.center.y, 540.0);
  EXPECT_DOUBLE_EQ(box.center.z, 0.0);
  // The size sliders' defaults, 2000 by 2000 by 1000, do not depend on the composition.
  EXPECT_DOUBLE_EQ(box.size.x, 2000.0);
  EXPECT_DOUBLE_EQ(box.size.y, 2000.0);
  EXPECT_DOUBLE_EQ(box.size.z, 1000.0);
  EXPECT_EQ(box.kind, 0);
  EXPECT_EQ(box.amplitude, 0.0f);
  EXPECT_FALSE(box.show_box);
  EXPECT_TRUE(box.is_enabled());

  // The other frame settings come from the same parameter array: thickness 40, soften edges on, no
  // back-side layer and shade mode 0.
  EXPECT_EQ(get_extrude_thickness(params_.get()), 40.0f);
  EXPECT_TRUE(read_soften_edges(params_.get()));
  EXPECT_EQ(get_backside_layer(params_.get()), nullptr);
  EXPECT_EQ(get_backside_shade_mode(params_.get()), 0);
}

TEST_F(KalivrantFrameSettings, TheBoxIsPlacedFromTheCompositionsCentreInPixels) {
  const struct {
    const char* name;
    std::int32_t width, height;
    double x, y, z;
    double cx, cy;
  } cases[] = {
      {"centred in full HD", 1920, 1080, 0, 0, 0, 960, 540},
      {"odd width lands on a half pixel", 1921, 1080, 0, 0, 0, 960.5, 540},
      {"moved in a small composition", 200, 101, -30, 12.25, 7, 70, 62.75},
  };
  for (const auto& c : cases) {
    params_[P::kDeformationPositionX].fs_d.value = c.x;
    params_[P::kDeformationPositionY].fs_d.value = c.y;
    params_[P::kDeformationPositionZ].fs_d.value = c.z;
    // The sizes are copied in pixels as they stand, whatever the composition.
    params_[P::kDeformationSizeX].fs_d.value = 150;
    params_[P::kDeformationSizeY].fs_d.value = 250;
    params_[P::kDeformationSizeZ].fs_d.value = 350;
    const DeformationTransformParameters& box = deformation({c.width, c.height});
    EXPECT_DOUBLE_EQ(box.center.x, c.cx) << c.name;
    EXPECT_DOUBLE_EQ(box.center.y, c.cy) << c.name;
    EXPECT_DOUBLE_EQ(box.center.z, c.z) << c.name;
    EXPECT_DOUBLE_EQ(box.size.x, 150) << c.name;
    EXPECT_DOUBLE_EQ(box.size.y, 250) << c.name;
    EXPECT_DOUBLE_EQ(box.size.z, 350) << c.name;
  }
}

// Popup values 1 to 3 map to kinds 0 to 2.
TEST_F(KalivrantFrameSettings, KindFollowsThePopupAndAmplitudeIsAFraction) {
  const struct {
    const char* name;
    A_long popup;
    double percent;
    int kind;
    float amplitude;
  } cases[] = {
      {"twist at 100 %", 1, 100, 0, 1.0f},
      {"bend at -100 %", 2, -100, 1, -1.0f},
      {"bulge at 400 %", 3, 400, 2, 4.0f},
      {"a third of a percent", 1, 1.0 / 3.0, 0, static_cast<float>(1.0 / 300.0)},
  };
  for (const auto& c : cases) {
    params_[P::kDeformationType].pd.value = c.popup;
    params_[P::kDeformationAmplitude].fs_d.value = c.percent;
    const DeformationTransformParameters& box = deformation({100, 100});
    EXPECT_EQ(box.kind, c.kind) << c.name;
    EXPECT_EQ(box.amplitude, c.amplitude) << c.name;
  }
}

TEST_F(KalivrantFrameSettings, ShowBoxThicknessAndSoftenEdgesFollowTheirControls) {
  params_[P::kShowDeformationBox].bd.value = 1;
  // 1999.99 is not exact in float; the thickness must be the same single conversion to float.
  params_[P::kExtrusionThickness].fs_d.value = 1999.99;
  params_[P::kSoftenEdges].bd.value = 0;
  EXPECT_TRUE(deformation({10, 10}).show_box);
  EXPECT_EQ(get_extrude_thickness(params_.get()), static_cast<float>(1999.99));
  EXPECT_FALSE(read_soften_edges(params_.get()));
}

}  // namespace
