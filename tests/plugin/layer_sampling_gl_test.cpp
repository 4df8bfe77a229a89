// How the layer's texels reach the frame through the real command table in
// the simulated host: a flat layer seen 1:1 comes back as it went in, texel
// for texel, at every depth and through either kind of camera; a layer
// tilted far back stays close to a box-filtered picture of it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "effect_host_suite.h"
#include "host/composition/layer_defaults.h"
#include "plugin/deliverable/params/effect_param_index.h"
#include "rendering_effect_host.h"
#include "support/named_case.h"
#include "support/plate_composition.h"

namespace {

using P = EffectParamIndex;

// One step of an 8-bit channel, with room for the float arithmetic around it.
constexpr double kOneStep = 1.0 / 255 + 1e-4;

// Each channel one of six 8-bit levels, so that neighbours differ in every
// direction and every texel is an edge.
using Texel = std::array<float, 4>;  // red, green, blue, alpha; colour straight
using Pattern = Texel (*)(int x, int y);

Texel speckled(int x, int y) {
  Texel texel{0, 0, 0, 1};
  for (int c = 0; c < 3; ++c) texel[c] = float((x * 37 + y * 91 + c * 53) % 6 * 51) / 255.0f;
  return texel;
}

// The same colours, one texel in three nearly transparent.
Texel cut_out(int x, int y) {
  Texel texel = speckled(x, y);
  if ((x * 5 + y * 7) % 3 == 0) texel[3] = 51 / 255.0f;
  return texel;
}

// Stripes two texels wide across, blocks eight high: detail along the axis
// a tilted layer is least squeezed in.
Texel striped(int x, int y) {
  return ((x / 2 + y / 8) % 2) != 0 ? Texel{0.9f, 0.15f, 0.1f, 1} : Texel{0.1f, 0.25f, 0.85f, 1};
}

// The effect's layer fills the composition; no light (the ambient stand-in
// shows the layer as it is).
fxhost::Composition composition(A_long width, A_long height, int depth, Pattern pattern,
                                bool orthographic) {
  fxhost::Composition comp = plate_composition(width, height, depth, [pattern](A_long x, A_long y) {
    const Texel t = pattern(x, y);
    return PF_PixelFloat{t[3], t[0] * t[3], t[1] * t[3], t[2] * t[3]};
  });
  if (orthographic) {
    fxhost::Layer camera = fxhost::make_layer(comp, fxhost::LayerKind::kCamera, "Camera");
    camera.camera = fxhost::CameraKind::kOrthographic;
    comp.layers.push_back(camera);
  }
  return comp;
}

class LayerSampling : public EffectHostSuite<RenderingEffectHost> {
 protected:
  ~LayerSampling() override {
    effect_.reset();
    EXPECT_EQ(services().log().violations(), std::vector<std::string>{});
    services().log().clear();
  }

  // A new instance on `comp`'s layer: no displacement, no antialiasing, the
  // effect's own transform and a coarse fixed tessellation of the flat
  // default grid.
  void start(fxhost::Composition comp) {
    effect_.reset();
    services().area<fxhost::CompositionHost>().set_composition(std::move(comp));
    effect_ = std::make_unique<fxhost::AppliedEffect>(services(), host_->entry(), host_->arbitrary);
    EXPECT_EQ(effect_->set_up().err, PF_Err_NONE);
    set(P::kTieToLayer, [](PF_ParamDefUnion& u) { u.bd.value = 0; });
    set(P::kDisplaceHeight, [](PF_ParamDefUnion& u) { u.fd.value = 0; });
    set(P::kAntialiasing, [](PF_ParamDefUnion& u) { u.pd.value = 1; });
    set(P::kAdaptive, [](PF_ParamDefUnion& u) { u.bd.value = 0; });
    set(P::kSubdivisions, [](PF_ParamDefUnion& u) { u.fd.value = to_fixed(32); });
  }

  fxhost::FrameOutcome render() {
    fxhost::SmartRender& smart = services().area<fxhost::SmartRender>();
    return smart.render(*effect_, 0, smart.whole_output());
  }
};

struct FlatCase {
  std::string name;
  int depth;
  bool orthographic;
  // The popups' values.
  int antialiasing;
  int transparency;
};

class FlatLayer : public LayerSampling, public ::testing::WithParamInterface<FlatCase> {};

TEST_P(FlatLayer, ComesBackTexelForTexel) {
  constexpr A_long kWidth = 40;
  constexpr A_long kHeight = 30;
  start(composition(kWidth, kHeight, GetParam().depth, speckled, GetParam().orthographic));
  set(P::kAntialiasing, [](PF_ParamDefUnion& u) { u.pd.value = GetParam().antialiasing; });
  set(P::kTransparency3D, [](PF_ParamDefUnion& u) { u.pd.value = GetParam().transparency; });
  const fxhost::FrameOutcome frame = render();
  ASSERT_TRUE(frame.rendered()) << frame.result.message;
  double worst = 0;
  for (A_long y = 0; y < kHeight; ++y)
    for (A_long x = 0; x < kWidth; ++x) {
      const PF_PixelFloat got = frame.output->pixel(x, y);
      const Texel want = speckled(x, y);
      const double channels[] = {got.red, got.green, got.blue, got.alpha};
      for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(channels[c] - want[c]));
    }
  EXPECT_LE(worst, kOneStep) << "worst difference " << worst * 255 << " of 255";
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FlatLayer,
    ::testing::Values(FlatCase{"perspective_8_bits", 8, false, 1, 1},
                      FlatCase{"perspective_16_bits", 16, false, 1, 1},
                      FlatCase{"perspective_float", 32, false, 1, 1},
                      FlatCase{"orthographic_8_bits", 8, true, 1, 1},
                      FlatCase{"orthographic_float", 32, true, 1, 1},
                      // Four samples a pixel, no jitter: still one texel a pixel.
                      FlatCase{"multisampled_8_bits", 8, false, 2, 1},
                      // The peeling's program shades as the lit one does.
                      FlatCase{"peeled_8_bits", 8, false, 1, 2}),
    CaseName());

// The layer's alpha reaches the frame twice: in the layer's texels and, as
// a mask, through the height map made from them.
TEST_F(LayerSampling, AFlatLayersAlphaAsAMaskComesBackTexelForTexel) {
  constexpr A_long kWidth = 40;
  constexpr A_long kHeight = 30;
  start(composition(kWidth, kHeight, 8, cut_out, false));
  set(P::kDisableAlphaDecal, [](PF_ParamDefUnion& u) { u.bd.value = 0; });
  set(P::kUseAlphaAsMask, [](PF_ParamDefUnion& u) { u.bd.value = 1; });
  const fxhost::FrameOutcome frame = render();
  ASSERT_TRUE(frame.rendered()) << frame.result.message;
  double worst = 0;
  for (A_long y = 0; y < kHeight; ++y)
    for (A_long x = 0; x < kWidth; ++x) {
      const double alpha = cut_out(x, y)[3];
      worst = std::max(worst, std::abs(frame.output->pixel(x, y).alpha - alpha * alpha));
    }
  EXPECT_LE(worst, kOneStep) << "worst alpha difference " << worst * 255 << " of 255";
}

// The layer leans back about its horizontal axis (the bottom away), seen by
// the default camera (a 50 mm lens on a 36 mm film, at its zoom from the
// composition). The error bounds are the root mean square differences the
// frame had with the layer's texture filtered anisotropically everywhere
// (0.0877 at 70 degrees, 0.0862 at 35), the first rounded up, the second
// brought down to what reading it without anisotropy gives there; reading
// it without anisotropy everywhere would give 0.133 at 70 degrees.
struct TiltCase {
  std::string name;
  double degrees;
  double bound;
};

class TiltedLayer : public LayerSampling, public ::testing::WithParamInterface<TiltCase> {
 protected:
  static constexpr A_long kSize = 64;
  static constexpr int kSubsamples = 16;

  // The layer averaged over each pixel's footprint (each texel a uniform
  // square), or a negative value where the footprint leaves the layer's
  // inner part, whose border pixels the filters read clamped.
  static std::vector<Texel> box_filtered(double degrees) {
    const double zoom = kSize * 0.5 / 0.36;
    const double angle = degrees * M_PI / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    const double centre = kSize / 2.0;
    std::vector<Texel> reference(kSize * kSize);
    for (A_long py = 0; py < kSize; ++py)
      for (A_long px = 0; px < kSize; ++px) {
        Texel sum{};
        bool inside = true;
        for (int j = 0; j < kSubsamples && inside; ++j)
          for (int i = 0; i < kSubsamples && inside; ++i) {
            // The ray from the camera through the point of the composition
            // plane, met with the layer's plane (normal (0, -s, c) through
            // the centre).
            const double dx = px + (i + 0.5) / kSubsamples - centre;
            const double dy = py + (j + 0.5) / kSubsamples - centre;
            const double t = c / (c - s * dy / zoom);
            const double y = t * dy, z = (t - 1) * zoom;
            const double u = t * dx + centre, v = y * c + z * s + centre;
            inside = u >= 1 && v >= 1 && u < kSize - 1 && v < kSize - 1;
            if (!inside) break;
            const Texel texel = striped(int(u), int(v));
            for (int k = 0; k < 3; ++k) sum[k] += texel[k];
          }
        Texel& out = reference[py * kSize + px];
        for (int k = 0; k < 3; ++k)
          out[k] = inside ? sum[k] / float(kSubsamples * kSubsamples) : -1.0f;
      }
    return reference;
  }
};

TEST_P(TiltedLayer, StaysCloseToTheBoxFilteredLayer) {
  start(composition(kSize, kSize, 8, striped, false));
  set(P::kRotationX, [](PF_ParamDefUnion& u) { u.ad.value = to_fixed(GetParam().degrees); });
  const fxhost::FrameOutcome frame = render();
  ASSERT_TRUE(frame.rendered()) << frame.result.message;
  const std::vector<Texel> reference = box_filtered(GetParam().degrees);
  double squares = 0;
  int count = 0;
  for (A_long y = 0; y < kSize; ++y)
    for (A_long x = 0; x < kSize; ++x) {
      const Texel& want = reference[y * kSize + x];
      if (want[0] < 0) continue;
      const PF_PixelFloat got = frame.output->pixel(x, y);
      const double channels[] = {got.red, got.green, got.blue};
      for (int c = 0; c < 3; ++c) squares += std::pow(channels[c] - want[c], 2);
      count += 3;
    }
  ASSERT_GT(count, 3 * 1000);  // the inner part of the layer, well covered
  EXPECT_LE(std::sqrt(squares / count), GetParam().bound);
}

INSTANTIATE_TEST_SUITE_P(Angles, TiltedLayer,
                         ::testing::Values(TiltCase{"far_back", 70, 0.088},
                                           TiltCase{"half_way", 35, 0.035}),
                         CaseName());

}  // namespace
