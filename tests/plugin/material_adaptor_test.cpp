/*
 * AEMaterialAdaptor and the reader of the six material sliders are checked together.
 * ParameterArray builds the host pointer array, with the sliders at their effect indices.
 * read_material_params turns the percent sliders into fractions and keeps shininess as it is. The
 * adaptor makes those values into colours, a shininess and a metal coefficient.
 */
#include <gtest/gtest.h>

#include <array>

#include "plugin/ae_material_adaptor.h"
#include "plugin/deliverable/params/effect_param_index.h"
#include "plugin/material_param_values.h"

namespace tolvek {
namespace {

// The sliders' values in order: ambient, diffuse, specular, shininess,
// metal and opacity, all in percent but the shininess.
using Sliders = std::array<double, 6>;

// The sliders a new effect starts from, in Sliders order.
constexpr Sliders kDefaults = {100, 50, 50, 5, 100, 100};

// A host parameter array holding the six float sliders at their indices.
class ParameterArray {
 public:
  // Only the six slots from kAmbient on point at records. The slots below stay null, so the reader
  // may touch only those six.
  explicit ParameterArray(const Sliders& values) {
    for (int i = 0; i < 6; ++i) {
      records_[i] = PF_ParamDef{};
      records_[i].param_type = PF_Param_FLOAT_SLIDER;
      records_[i].u.fs_d.value = values[i];
      pointers_[EffectParamIndex::kAmbient + i] = &records_[i];
    }
  }
  PF_ParamDef* const* get() const { return pointers_.data(); }

 private:
  // pointers_ points into records_, so a copy of ParameterArray would still point at the
  // original's records.
  std::array<PF_ParamDef, 6> records_{};
  std::array<PF_ParamDef*, EffectParamIndex::kAmbient + 6> pointers_{};
};

TEST(MaterialParams, ReadsTheSixSlidersAsFractionsButTheShininess) {
  const ParameterArray params({80, 40, 20, 12.5, 60, 30});
  // Reading starts at kAmbient. Each percent is divided by 100: 80 gives 0.8, and 12.5 shininess
  // stays 12.5.
  const MaterialParams values = read_material_params(params.get(), EffectParamIndex::kAmbient);
  EXPECT_DOUBLE_EQ(values.ambient, 0.8);
  EXPECT_DOUBLE_EQ(values.diffuse, 0.4);
  EXPECT_DOUBLE_EQ(values.specular, 0.2);
  EXPECT_DOUBLE_EQ(values.shininess, 12.5);
  EXPECT_DOUBLE_EQ(values.metal, 0.6);
  EXPECT_DOUBLE_EQ(values.opacity, 0.3);
}

// Ambient, diffuse and specular are their fractions in every colour channel, with the opacity
// fraction as alpha. Shininess gains 0.001, so 0 becomes 0.001, and metal is its fraction.
TEST(AEMaterialAdaptor, ColoursShininessAndMetalFromTheSliders) {
  struct Case {
    const char* name;
    Sliders sliders;
    MaterialColor ambient, diffuse, specular;
    float shininess;
    float metal;
  };
  const Case cases[] = {
      {"defaults",
       kDefaults,
       {1, 1, 1, 1},
       {0.5f, 0.5f, 0.5f, 1},
       {0.5f, 0.5f, 0.5f, 1},
       5.0f + 0.001f,
       1.0f},
      {"no shininess",
       {100, 50, 50, 0, 100, 100},
       {1, 1, 1, 1},
       {0.5f, 0.5f, 0.5f, 1},
       {0.5f, 0.5f, 0.5f, 1},
       0.001f,
       1.0f},
      {"opacity 40 %",
       {100, 50, 50, 5, 100, 40},
       {1, 1, 1, 0.4f},
       {0.5f, 0.5f, 0.5f, 0.4f},
       {0.5f, 0.5f, 0.5f, 0.4f},
       5.0f + 0.001f,
       1.0f},
      {"all zero", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0.001f, 0.0f},
  };
  for (const Case& c : cases) {
    const ParameterArray params(c.sliders);
    const AEMaterialAdaptor material(
        read_material_params(params.get(), EffectParamIndex::kAmbient));
    EXPECT_EQ(material.get_ambient_color(), c.ambient) << c.name;
    EXPECT_EQ(material.get_diffuse_color(), c.diffuse) << c.name;
    EXPECT_EQ(material.get_specular_color(), c.specular) << c.name;
    EXPECT_EQ(material.get_shininess(), c.shininess) << c.name;
    EXPECT_EQ(material.get_metal_coefficient(), c.metal) << c.name;
  }
}

}  // namespace
}  // namespace tolvek
