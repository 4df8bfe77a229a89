/*
 * Checks that set_material copies a material's ambient, diffuse and specular colours and its
 * shininess to both the front and back faces of the fixed-function material. It also checks that
 * rendering a WhiteMaterialNode sets the current colour and both faces to white, with shininess
 * 100.
 */
#include <gtest/gtest.h>

#include <array>

#include "scene/material.h"
#include "scene/material_node.h"
#include "scene/set_material.h"
#include "support/gl_test_fixture.h"

namespace tolvek {
namespace {

// Each component is a short binary fraction, so values read back from GL can be compared exactly.
class TestMaterial : public IMaterial {
 public:
  const MaterialColor& get_ambient_color() const override { return ambient_; }
  const MaterialColor& get_diffuse_color() const override { return diffuse_; }
  const MaterialColor& get_specular_color() const override { return specular_; }
  float get_shininess() const override { return 42.5f; }

 private:
  MaterialColor ambient_ = {0.125f, 0.25f, 0.375f, 0.5f};
  MaterialColor diffuse_ = {0.5f, 0.625f, 0.75f, 0.875f};
  MaterialColor specular_ = {1.0f, 0.25f, 0.75f, 0.0625f};
};

MaterialColor gl_material(GLenum face, GLenum what) {
  MaterialColor color{};
  // Colour queries fill four floats: red, green, blue, alpha.
  glGetMaterialfv(face, what, color.data());
  return color;
}

float gl_shininess(GLenum face) {
  GLfloat shininess = 0.0f;
  glGetMaterialfv(face, GL_SHININESS, &shininess);
  return shininess;
}

using SetMaterial = test::GlTest;

TEST_F(SetMaterial, ReachesBothFacesOfTheFixedFunctionMaterial) {
  const TestMaterial material;
  set_material(material);
  for (GLenum face : {GL_FRONT, GL_BACK}) {
    EXPECT_EQ(gl_material(face, GL_AMBIENT), material.get_ambient_color());
    EXPECT_EQ(gl_material(face, GL_DIFFUSE), material.get_diffuse_color());
    EXPECT_EQ(gl_material(face, GL_SPECULAR), material.get_specular_color());
    EXPECT_EQ(gl_shininess(face), 42.5f);
  }
}

TEST_F(SetMaterial, TheWhiteMaterialNodeSetsWhiteColourAndItsMaterial) {
  set_material(TestMaterial());
  // A prior material and a red, half-transparent colour, so the checks show that the node
  // overwrote both.
  glColor4f(1.0f, 0.0f, 0.0f, 0.5f);
  WhiteMaterialNode().render();
  const MaterialColor white = {1.0f, 1.0f, 1.0f, 1.0f};
  MaterialColor colour{};
  glGetFloatv(GL_CURRENT_COLOR, colour.data());
  EXPECT_EQ(colour, white);
  for (GLenum face : {GL_FRONT, GL_BACK}) {
    EXPECT_EQ(gl_material(face, GL_AMBIENT), white);
    EXPECT_EQ(gl_material(face, GL_DIFFUSE), white);
    EXPECT_EQ(gl_material(face, GL_SPECULAR), white);
    EXPECT_EQ(gl_shininess(face), 100.0f);
  }
  // A default-constructed Material reports a metal coefficient of 0.
  EXPECT_EQ(Material().get_metal_coefficient(), 0.0f);
}

}  // namespace
}  // namespace tolvek
