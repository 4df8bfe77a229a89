#pragma once
// A frame of the lit scene drawn for real: a host layer of one bit depth on
// the flat default grid, tessellated and instanced as a frame builds it,
// shadowed and lit by the lighting pass into a render target, and read back
// in the host's pixel format.

#include <GL/glew.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "core/abort.h"
#include "engine/deformation_collection.h"
#include "engine/readback.h"
#include "frame_pixels.h"
#include "lit_scene_inputs.h"
#include "plugin/ae_camera_adaptor.h"
#include "scene/build_scene_graph.h"
#include "scene/effect_sequence_data.h"
#include "scene/lighting_pass.h"
#include "scene/material_interface.h"
#include "scene/ondrafel_triangle_mesh.h"
#include "scene/phong_shader.h"
#include "scene/set_material.h"
#include "scene/shadow_caster_collection.h"
#include "scene/shadow_sources.h"
#include "surface/host_buffer_2d_array_accessor.h"
#include "tessellation_rig.h"

namespace tolvek::test {

// Straight colour of texel (x, y), row 0 first as the host stores it.
using LayerPattern = std::function<Rgba(int x, int y)>;

// Host pixels (alpha, red, green, blue) of one bit depth, quantised as the
// host holds them, with the values as the GPU will read them.
class HostLayer {
 public:
  HostLayer(int bit_depth, int width, int height, const LayerPattern& pattern)
      : bit_depth_(bit_depth), width_(width), height_(height) {
    const double white = host_white(bit_depth);
    texels_.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        Rgba value = pattern(x, y);
        for (float& c : value)
          c = static_cast<float>(bit_depth == 2 ? c : std::round(c * white) / white);
        texels_[static_cast<std::size_t>(y) * width + x] = value;
      }
    const std::size_t count = 4 * texels_.size();
    auto host_value = [&](std::size_t i) {
      const Rgba& t = texels_[i / 4];
      const int channel = static_cast<int>(i % 4);
      return static_cast<double>(channel == 0 ? t[3] : t[channel - 1]) * white;
    };
    if (bit_depth == 0) {
      bytes_.resize(count);
      for (std::size_t i = 0; i < count; ++i)
        bytes_[i] = static_cast<std::uint8_t>(std::lround(host_value(i)));
    } else if (bit_depth == 1) {
      words_.resize(count);
      for (std::size_t i = 0; i < count; ++i)
        words_[i] = static_cast<std::uint16_t>(std::lround(host_value(i)));
    } else {
      floats_.resize(count);
      for (std::size_t i = 0; i < count; ++i) floats_[i] = static_cast<float>(host_value(i));
    }
  }

  std::shared_ptr<I2dArrayAccessor> view() {
    const std::uint64_t pitch = static_cast<std::uint64_t>(width_) * 4 * bytes_per_channel();
    if (bit_depth_ == 0)
      return std::make_shared<HostBuffer2dArrayAccessor<unsigned char>>(
          bytes_.data(), width_, height_, pitch, kFourChannels);
    if (bit_depth_ == 1)
      return std::make_shared<HostBuffer2dArrayAccessor<unsigned short>>(
          words_.data(), width_, height_, pitch, kFourChannels);
    return std::make_shared<HostBuffer2dArrayAccessor<float>>(floats_.data(), width_, height_,
                                                              pitch, kFourChannels);
  }

  // Straight red, green, blue, alpha as stored; transparent black outside.
  Rgba texel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    return texels_[static_cast<std::size_t>(y) * width_ + x];
  }
  // Bilinear between texel centres, as a linear filter reads it; (u, v) in
  // texels from the layer's corner.
  Rgba filtered(double u, double v) const {
    const double fx = u - 0.5;
    const double fy = v - 0.5;
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const double ax = fx - x0;
    const double ay = fy - y0;
    Rgba result{};
    for (int c = 0; c < 4; ++c)
      result[c] = static_cast<float>(
          (1 - ax) * (1 - ay) * texel(x0, y0)[c] + ax * (1 - ay) * texel(x0 + 1, y0)[c] +
          (1 - ax) * ay * texel(x0, y0 + 1)[c] + ax * ay * texel(x0 + 1, y0 + 1)[c]);
    return result;
  }

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int bytes_per_channel() const { return bit_depth_ == 0 ? 1 : bit_depth_ == 1 ? 2 : 4; }

  int bit_depth_;
  int width_;
  int height_;
  std::vector<Rgba> texels_;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint16_t> words_;
  std::vector<float> floats_;
};

// The output read back: premultiplied red, green, blue, alpha scaled to
// 0..1, row 0 the bottom row GL drew.
class Image {
 public:
  Image(I2dArrayAccessor& pixels, int bit_depth)
      : width_(static_cast<int>(pixels.get_width())),
        height_(static_cast<int>(pixels.get_height())) {
    const double white = host_white(bit_depth);
    values_.resize(static_cast<std::size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        for (int c = 0; c < 4; ++c) {
          const std::size_t i = static_cast<std::size_t>(x) * 4 + c;
          const double raw = std::visit(
              [&](auto* data) {
                auto* row = reinterpret_cast<const unsigned char*>(data) +
                            static_cast<std::size_t>(y) * pixels.get_row_pitch();
                return static_cast<double>(
                    reinterpret_cast<const std::remove_pointer_t<decltype(data)>*>(row)[i]);
              },
              pixels.get_data());
          // Host order is alpha first.
          values_[static_cast<std::size_t>(y) * width_ + x][c == 0 ? 3 : c - 1] =
              static_cast<float>(raw / white);
        }
  }

  const Rgba& at(int x, int y) const {
    return values_.at(static_cast<std::size_t>(y) * width_ + x);
  }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_;
  int height_;
  std::vector<Rgba> values_;
};

class TestMaterial : public IMaterial {
 public:
  const MaterialColor& get_ambient_color() const override { return ambient; }
  const MaterialColor& get_diffuse_color() const override { return diffuse; }
  const MaterialColor& get_specular_color() const override { return specular; }
  float get_shininess() const override { return shininess; }

  MaterialColor ambient = {1, 1, 1, 1};
  MaterialColor diffuse = {1, 1, 1, 1};
  MaterialColor specular = {0, 0, 0, 1};
  float shininess = 5.0f;
};

// The host's default camera for a composition (one node, looking at its
// centre from the zoom distance), or the orthographic camera.
inline std::shared_ptr<AECameraAdaptor> make_camera(int comp_width, int comp_height,
                                                    bool orthographic = false) {
  AECameraWrapper wrapper;
  wrapper.comp_width = comp_width;
  wrapper.comp_height = comp_height;
  wrapper.render_size = {comp_width, comp_height};
  wrapper.use_default_camera();
  if (orthographic) {
    wrapper.orthographic = true;
    wrapper.zoom = 1000000.0;
  }
  return std::make_shared<AECameraAdaptor>(wrapper);
}

struct LitFrame {
  int bit_depth = 0;
  TSize2D<int> comp = {48, 36};
  std::shared_ptr<HostLayer> layer;
  std::shared_ptr<IVirtualCameraParameters> camera;
  std::shared_ptr<TestLights> lights;
  std::shared_ptr<TestInstancing> instancing = std::make_shared<TestInstancing>();
  TestMaterial material;
  // The layer's position in pixels from the composition centre, and its
  // rotation about x, y and z in degrees.
  Point3d position;
  Point3d rotation;
  // Drawn into the shadow maps only, beside the frame's scene.
  std::shared_ptr<ISGNode> occluder;
  // Nearest texels by default; bilinear reads between them. Anisotropic
  // filtering stays off: llvmpipe's blurs even a 1:1 image.
  bool bilinear = false;
};

class LitSceneTest : public TessellationTest {
 protected:
  static constexpr int kSubdivisions = 40;

  // The default grid, 2 x 2 patches, flat over the frame's layer, with the
  // sequence record, render input and model transform a frame gives it.
  // The render input points into the sheet, so the sheet stays put.
  class FlatSheet {
   public:
    explicit FlatSheet(const LitFrame& frame) : model(model_of(frame)) {
      sequence.layer_width = frame.layer->width();
      sequence.layer_height = frame.layer->height();
      sequence.adaptive = false;
      auto knots = std::make_shared<OndrafelMeshKnots>(grid, kSubdivisions);
      knots->scale_to_layer(static_cast<unsigned>(sequence.layer_width),
                            static_cast<unsigned>(sequence.layer_height));
      sequence.triangle_mesh = std::make_shared<OndrafelTriangleMesh>();
      sequence.triangle_mesh->set_knots(knots);
      sequence.triangle_mesh->set_requested_sample_count(kSubdivisions);
      sequence.nurbs_evaluator = evaluator_for(*knots);
      sequence.triangle_evaluator =
          std::make_shared<ComputeTriangleMeshGPU>(engine(), programs(), kSubdivisions);
      input = std::make_shared<RenderInput>(&sequence, &grid, frame.bit_depth, frame.instancing);
      input->render_mode = 1;
    }
    FlatSheet(const FlatSheet&) = delete;
    FlatSheet& operator=(const FlatSheet&) = delete;

    ControlPointGrid grid = make_lattice(2, 2);
    EffectSequenceData sequence;
    std::shared_ptr<RenderInput> input;
    const ModelingTransform model;

   private:
    static ModelingTransform model_of(const LitFrame& frame) {
      Matrix4d identity;
      identity.set_identity();
      return ModelingTransform(frame.rotation, {0, 0, 0}, {1, 1, 1}, frame.position, {0, 0, 0},
                               {0, 0}, {0, 0}, identity, identity, frame.comp, frame.comp);
    }
  };

  // The frame's scene as a renderer receives it.
  struct DrawnScene {
    SceneGraph& graph;
    const std::shared_ptr<IVirtualCameraParameters>& camera;
    ILightCollection& lights;
    ShadowCasterCollection& shadows;
    IDeformationCollection& deformation;
  };
  using DrawScene = std::function<void(const DrawnScene&, RenderTarget&)>;

  // Drawn by the lighting pass of the frame's bit depth, both sides lit.
  Image render(const LitFrame& frame) {
    return render(frame, [&](const DrawnScene& scene, RenderTarget& target) {
      const MaterialShadingSettings shading(0.0f, false);
      const DisplacementSettings displacement;
      run_lighting_pass(*program_for({frame.bit_depth, false, false, 0}), false,
                        {scene.graph,
                         *scene.camera,
                         scene.lights,
                         scene.shadows,
                         0,
                         {0, 0},
                         shading,
                         scene.deformation,
                         displacement},
                        target);
    });
  }

  Image render(const LitFrame& frame, const DrawScene& draw) {
    NeverAbort abort;
    std::shared_ptr<ITextureObject> source =
        engine().upload_texture(frame.layer->view(), GL_TEXTURE0, frame.bilinear ? 1 : 0, 1, 0);
    if (frame.bilinear) {
      glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
      glBindTexture(GL_TEXTURE_2D, 0);
    }

    FlatSheet sheet(frame);
    const TimeVariableParameters inputs(frame.camera, frame.lights,
                                        {frame.comp.width, frame.comp.height}, &sheet.sequence,
                                        frame.layer->view(), nullptr, nullptr, nullptr, sheet.input,
                                        0, 0, 0, MaterialShadingSettings(0.0f, false), 0, 0.0f,
                                        std::nullopt, sheet.model, nullptr, nullptr, true);
    int completed = 0;
    const BuiltSceneGraph built = build_scene_graph(
        inputs, TextureSet(source, nullptr, nullptr, 0.0f, 0), engine(), abort, false, completed);

    SceneGraph shadow_scene;
    for (const RenderPass& pass : built.graph->get_passes()) shadow_scene.add_pass(pass);
    if (frame.occluder) shadow_scene.add_pass(RenderPass(TextureSet(), frame.occluder));

    set_material(frame.material);
    NoDeformation deformation;
    ShadowCasterParamsCollection sources(shadow_scene, *frame.lights);
    ShadowCasterCollection shadows(shadow_scene, *engine().get_depth_only_program(frame.bit_depth),
                                   sources, deformation, engine().get_shadow_map_array());
    std::shared_ptr<RenderTarget> target = engine().acquire_render_target(
        frame.comp.width, frame.comp.height, 1, frame.bit_depth, false, 0, 1);
    draw({*built.graph, built.camera, *frame.lights, shadows, deformation}, *target);
    std::shared_ptr<I2dArrayAccessor> pixels =
        wrap_readback_pbo(read_back_render_target(engine(), *target), target->get_width(),
                          target->get_height(), frame.bit_depth);
    Image image(*pixels, frame.bit_depth);
    pixels.reset();
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return image;
  }

  // One program per variant for the whole binary: llvmpipe takes a while
  // to compile each.
  static std::shared_ptr<PhongShader> program_for(const PhongVariant& variant) {
    std::shared_ptr<PhongShader>& program = programs_[variant.name()];
    if (!program) program = make_phong_shader(variant);
    return program;
  }

 private:
  // Releases the programs before the engine they were made with.
  class Release : public ::testing::Environment {
   public:
    void TearDown() override {
      if (programs_.empty()) return;
      engine().make_current();
      programs_.clear();
      engine().restore_current();
    }
  };

  static inline std::map<std::string, std::shared_ptr<PhongShader>> programs_;
  static inline ::testing::Environment* const release_programs_ =
      ::testing::AddGlobalTestEnvironment(new Release);
};

}  // namespace tolvek::test
