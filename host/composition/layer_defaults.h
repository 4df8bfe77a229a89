#pragma once
// A new layer as the host makes it: the properties its kind has, at the
// values a compositing host gives a new layer of that kind in this
// composition.
#include <string>

#include "host/composition/composition.h"

namespace fxhost {

// Layers with pixels get a source of the composition's size (a solid's is
// opaque black); set width, height and pixels to change it, then call
// center_anchor to put the anchor at the new centre.
Layer make_layer(const Composition& comp, LayerKind kind, const std::string& name);
void center_anchor(Layer& layer);
// The zoom of a new camera: a 50 mm lens on a 36 mm film width.
double default_zoom(const Composition& comp);

}  // namespace fxhost
