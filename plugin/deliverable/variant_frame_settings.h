#pragma once
// Where the frames of the two deliverables differ: Tolvek Kalivrant renders
// an extruded sheet with side walls, can deform it inside a box and has no
// back-side layer. Each deliverable compiles its own definitions of these.
#include <cstdint>
#include <memory>

#include "engine/deformation_collection.h"
#include "plugin/deliverable/build_variant.h"
#include "sdk/pf_effect.h"
#include "surface/size2d.h"

// The main render job builds the back side and the side walls of the sheet.
constexpr bool kSideWalls = kBuildVariant == BuildVariant::Kalivrant;

// The back side's layer; null in a deliverable without back-side controls.
PF_LayerDef* get_backside_layer(PF_ParamDef* const params[]);
// 0 mirror, 1 shaded.
int get_backside_shade_mode(PF_ParamDef* const params[]);
// How far the front and the back of the sheet are pushed apart.
float get_extrude_thickness(PF_ParamDef* const params[]);
// With side walls, the height map is sampled with a transparent border
// instead of repeating its edge.
bool read_soften_edges(PF_ParamDef* const params[]);
// Empty where nothing is deformed. The box is placed in composition pixels.
std::shared_ptr<tolvek::IDeformationCollection> make_deformation_params(
    PF_ParamDef* const params[], tolvek::TSize2D<std::int32_t> comp_size);
