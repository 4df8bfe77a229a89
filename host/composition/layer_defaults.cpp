/*
 * Builds a new layer with its kind's default properties. Every kind gets orientation, rotation and
 * a position at the composition's centre; a kind with pixels then also gets 100% scale, a centred
 * anchor and a filled source the composition's size. A camera gets lens properties, and any other
 * kind without pixels gets light properties; both aim at the centre.
 */
#include "host/composition/layer_defaults.h"

namespace fxhost {

// Example: a composition 1920 wide gives 1920 × 0.5 / 0.36 ≈ 2666.67.
double default_zoom(const Composition& comp) { return comp.width * 0.5 / 0.36; }

void center_anchor(Layer& layer) {
  layer.properties[Property::kAnchor] = Animated({layer.width / 2.0, layer.height / 2.0, 0});
}

Layer make_layer(const Composition& comp, LayerKind kind, const std::string& name) {
  Layer layer;
  layer.name = name;
  layer.kind = kind;
  auto& p = layer.properties;
  const Values center{comp.width / 2.0, comp.height / 2.0, 0};
  p[Property::kOrientation] = Animated({0, 0, 0});
  p[Property::kRotation] = Animated({0, 0, 0});
  p[Property::kPosition] = Animated(center);
  if (has_pixels(kind)) {
    layer.width = comp.width;
    layer.height = comp.height;
    p[Property::kScale] = Animated({100, 100, 100});
    center_anchor(layer);
    // PF_PixelFloat lists alpha first, so a solid is opaque black and any other kind with pixels
    // starts fully transparent.
    PF_PixelFloat fill{kind == LayerKind::kSolid ? 1.0f : 0.0f, 0, 0, 0};
    layer.pixels = LayerPixels::filled(layer.width, layer.height, fill);
    return layer;
  }
  if (kind == LayerKind::kCamera) {
    const double zoom = default_zoom(comp);
    // The camera sits one zoom back along negative z, e.g. z ≈ -2666.67 in a composition 1920
    // wide.
    p[Property::kPosition] = Animated({center[0], center[1], -zoom});
    p[Property::kZoom] = Animated({zoom});
    p[Property::kFocusDistance] = Animated({zoom});
    p[Property::kAperture] = Animated({25.3});
    p[Property::kBlurLevel] = Animated({100});
    layer.camera = CameraKind::kOneNode;
  } else {
    // A light sits half that distance back.
    p[Property::kPosition] = Animated({center[0], center[1], -default_zoom(comp) / 2});
    p[Property::kIntensity] = Animated({100});
    p[Property::kColor] = Animated({1, 1, 1});
    p[Property::kConeAngle] = Animated({90});
    p[Property::kConeFeather] = Animated({50});
    p[Property::kCastsShadows] = Animated({0});
    p[Property::kShadowDarkness] = Animated({100});
    p[Property::kShadowDiffusion] = Animated({0});
    layer.light = AEGP_LightType_POINT;
  }
  p[Property::kPointOfInterest] = Animated(center);
  return layer;
}

}  // namespace fxhost
