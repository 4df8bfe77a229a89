/*
 * Builds the fixtures the frame and lighting benchmarks share, all sized to the 1920 × 1080 layer.
 * BenchLights fills its list with BenchLight objects spread over the layer 1500 units toward
 * negative z. Each light's view matrix is fixed once in its constructor. The byte and float pixel
 * makers use one pattern, the floats being the same values divided by 251. The camera, the
 * identity modeling transform and the trivial white program are made fresh on each call.
 */
#include "bench_scene.h"

#include "scene/light_interface.h"

namespace tolvek::bench {
namespace {

// One value per RGBA channel: 4 × 1920 × 1080 = 8,294,400.
constexpr std::size_t kChannels = 4 * static_cast<std::size_t>(kWidth) * kHeight;

class BenchLight : public ILight {
 public:
  // Unrotated, shining along +z.
  BenchLight(std::int32_t type, double x, double y, double z, bool shadows) : type_(type) {
    position_ = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 1.0f};
    // Flipping z and translating by (-x, -y, +z) sends the light's own position to the origin: a
    // world z of -1500 gives -(-1500) + (-1500) = 0.
    view_.set_identity();
    view_.m[10] = -1.0;
    view_.m[12] = -x;
    view_.m[13] = -y;
    view_.m[14] = z;
    view_.get_inverse(inverse_view_);
    shadow_density_ = shadows ? 0.7f : 0.0f;
  }
  std::int32_t get_type() const override { return type_; }
  Matrix4d get_view_matrix() const override { return view_; }
  Matrix4d get_inverse_view_matrix() const override { return inverse_view_; }
  const LightVector& get_position() const override { return position_; }
  const LightVector& get_specular_color() const override { return colour_; }
  const LightVector& get_diffuse_color() const override { return colour_; }
  const LightVector& get_ambient_color() const override { return colour_; }
  double get_outer_cone_angle() const override { return 40.0; }
  double get_inner_cone_angle() const override { return 30.0; }
  float get_shadow_density() const override { return shadow_density_; }
  double get_shadow_diffusion() const override { return 0.0; }

 private:
  std::int32_t type_;
  Matrix4d view_;
  Matrix4d inverse_view_;
  LightVector position_;
  LightVector colour_ = {0.3f, 0.3f, 0.3f, 1.0f};
  float shadow_density_;
};

// The eye-space position is forced to w = 1 and multiplied from the left by ViewTransform before
// projection.
const char* const kTrivialVertex = R"(#version 120
uniform mat4 ViewTransform;
void main()
{
    gl_Position = gl_ProjectionMatrix * (vec4((gl_ModelViewMatrix * gl_Vertex).xyz, 1.0)
                                         * ViewTransform);
}
)";
const char* const kWhite = R"(#version 120
void main() { gl_FragColor = vec4(1.0); }
)";

}  // namespace

BenchLights::BenchLights(int count, int shadow_casters) {
  for (int i = 0; i < count; ++i) {
    // Because 7 and 5 are coprime with 16, the first 16 lights take distinct grid steps between
    // 0.2 and 0.8 of the layer. For example, i = 3 gives step 21 % 16 = 5, so x = 1920 × 0.4 =
    // 768, and step 15, so y = 1080 × 0.8 = 864.
    const double x = kWidth * (0.2 + 0.6 * ((i * 7) % 16) / 15.0);
    const double y = kHeight * (0.2 + 0.6 * ((i * 5) % 16) / 15.0);
    // Past the shadow casters, the type follows the parity of i itself, not the position counted
    // after the casters.
    const std::int32_t type = i < shadow_casters ? kSpotLight
                              : i % 2 == 0       ? kDirectionalLight
                                                 : kPointLight;
    lights_.push_back(std::make_shared<BenchLight>(type, x, y, -1500.0, i < shadow_casters));
  }
}

std::vector<unsigned char> make_test_bytes() {
  std::vector<unsigned char> bytes(kChannels);
  for (std::size_t i = 0; i < kChannels; ++i)
    bytes[i] = static_cast<unsigned char>(i % 4 == 0 ? 255 : (i * 37) % 251);
  return bytes;
}

std::vector<float> make_test_floats() {
  std::vector<float> floats(kChannels);
  for (std::size_t i = 0; i < kChannels; ++i)
    floats[i] = i % 4 == 0 ? 1.0f : static_cast<float>((i * 37) % 251) / 251.0f;
  return floats;
}

std::shared_ptr<AECameraAdaptor> make_default_camera() {
  AECameraWrapper wrapper;
  wrapper.comp_width = kWidth;
  wrapper.comp_height = kHeight;
  wrapper.render_size = {kWidth, kHeight};
  wrapper.use_default_camera();
  return std::make_shared<AECameraAdaptor>(wrapper);
}

ModelingTransform make_unmoved_model() {
  Matrix4d identity;
  identity.set_identity();
  return ModelingTransform({0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0}, {0, 0},
                           identity, identity, {kWidth, kHeight}, {kWidth, kHeight});
}

std::unique_ptr<GLSLProgram> make_trivial_program() {
  return std::make_unique<GLSLProgram>(kTrivialVertex, kWhite);
}

}  // namespace tolvek::bench
