#pragma once
// The two short jobs a frame's assembly runs on the render thread before the
// frame is rendered. They hold only pointers to the poster's data, which
// waits for them.
#include "scene/material_interface.h"
#include "scene/render_input_setup.h"
#include "scene/set_material.h"

namespace tolvek {

struct SetupInputFct {
  RenderInput* input;
  OndrafelTriangleMesh* mesh;
  IAbort* abort;
  void operator()(GlEngine& engine) const {
    prepare_tessellation_inputs(*input, *mesh, engine, *abort);
  }
};

struct SetMaterialFct {
  const IMaterial* material;
  void operator()(GlEngine&) const { set_material(*material); }
};

}  // namespace tolvek
