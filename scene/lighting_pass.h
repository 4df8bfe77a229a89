#pragma once
// Lighting pass: the scene drawn once with a lighting program.
//
//   stages:  bind the target; face culling (back faces culled, or both sides
//            lit with two-sided vertex processing); depth test on, blend
//            off, colour cleared to transparent black and depth cleared;
//            bind the program and the height map; set every uniform of the
//            frame; draw each pass of the graph with its textures; unbind
//            the program and the shadow maps
//   reads:   unit 0 the layer ("ColorSampler"), 1 its back face, 2 and 8 the
//            environment, 3 and 4 the height map ("height_map",
//            "vheight_map"), 5 the shadow-map array ("stex"), 9 the layer
//            again through the isotropic sampler ("IsotropicColorSampler")
//   writes:  the target's colour (premultiplied, in the host channel order
//            of the bit depth) and its depth when it has one
//   leaves:  the target bound; depth test on; blend off; culling as chosen;
//            GL_PROJECTION holding the camera's projection; and on every
//            path, also when the draw fails: no program current, units 3, 4
//            and 5 empty, no sampler object on unit 9, unit 0 active

#include "engine/deformation_collection.h"
#include "engine/render_target_interface.h"
#include "scene/light_collection_interface.h"
#include "scene/material_shading_settings.h"
#include "scene/scene_graph.h"
#include "scene/shadow_caster_collection.h"
#include "scene/virtual_camera_parameters.h"
#include "surface/displacement_settings.h"
#include "surface/size2d.h"

namespace tolvek {

class TexturingProgram;

// Everything one lighting draw reads besides the program and the target.
struct LightingInputs {
  SceneGraph& scene;
  IVirtualCameraParameters& camera;
  const ILightCollection& lights;
  const ShadowCasterCollection& shadows;
  // GL name; 0 without a height map.
  unsigned int height_map;
  TSize2D<int> height_map_size;
  const MaterialShadingSettings& shading;
  const IDeformationCollection& deformation;
  const DisplacementSettings& displacement;
};

// Back faces culled, or both sides lit with two-sided vertex processing.
void set_face_culling(bool cull_back_faces);

void run_lighting_pass(TexturingProgram& program, bool cull_back_faces,
                       const LightingInputs& inputs, IRenderTarget& target);

}  // namespace tolvek
