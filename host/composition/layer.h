#pragma once
// One layer of the composition: its kind, its source (for layers with
// pixels), its properties, each possibly keyframed, its expressions and the
// flags the effect set on its streams.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "host/composition/animated.h"
#include "host/composition/layer_pixels.h"
#include "sdk/aegp_camera_suite.h"
#include "sdk/aegp_dynamic_stream_suite.h"
#include "sdk/aegp_light_suite.h"
#include "sdk/aegp_stream_suite.h"

namespace fxhost {

enum class LayerKind { kSolid, kFootage, kPrecomp, kText, kShape, kCamera, kLight };

enum class CameraKind { kOneNode, kTwoNode, kOrthographic };

enum class Property {
  kAnchor,
  kPosition,
  kScale,
  kOrientation,
  kRotation,  // x, y, z in degrees
  kPointOfInterest,
  kZoom,
  kFocusDistance,
  kAperture,
  kBlurLevel,
  kIntensity,
  kColor,  // red, green, blue, 0 to 1
  kConeAngle,
  kConeFeather,
  kCastsShadows,  // 0 or 1
  kShadowDarkness,
  kShadowDiffusion,
};

struct Expression {
  std::string text;
  bool enabled = true;  // the user's choice, or the effect's; a saved scene keeps it
  bool runs() const { return enabled; }
};

struct Layer {
  std::string name;
  LayerKind kind = LayerKind::kSolid;
  bool video = true;

  // The source item of a layer with pixels.
  A_long width = 0, height = 0;
  A_Ratio pixel_aspect{1, 1};
  Values solid_color{0, 0, 0};
  std::string image;  // as the scene names it
  std::shared_ptr<const LayerPixels> pixels;

  CameraKind camera = CameraKind::kOneNode;
  AEGP_LightType light = AEGP_LightType_POINT;

  std::map<Property, Animated> properties;
  // By stream (AEGP_LayerStream).
  std::map<A_long, Expression> expressions;
  std::map<A_long, AEGP_DynStreamFlags> stream_flags;
};

bool has_pixels(LayerKind kind);
// Whether the layer aims at its point of interest: a two-node camera, a spot
// and a parallel light do.
bool aims(const Layer& layer);

}  // namespace fxhost
