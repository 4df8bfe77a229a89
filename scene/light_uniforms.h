#pragma once
// The one place the lit programs' uniforms are set: lights, shadows,
// material, deformation and displacement. Every uniform is set only when the
// program has it, so the same routines serve the lighting and the peeling
// programs.

#include "surface/displacement_settings.h"
#include "surface/size2d.h"

struct MaterialShadingSettings;

namespace tolvek {

class IDeformationCollection;
class ILightCollection;
class ShadowCasterCollection;
class TexturingProgram;

// The first 16 lights, the grazing-angle cut and the shadow uniforms.
void set_light_uniforms(TexturingProgram& program, const ILightCollection& lights,
                        const ShadowCasterCollection& shadows);

void set_phong_uniforms(TexturingProgram& program, const ILightCollection& lights,
                        const ShadowCasterCollection& shadows,
                        const MaterialShadingSettings& shading,
                        const IDeformationCollection& deformation, TSize2D<int> height_map_size,
                        const DisplacementSettings& displacement);

}  // namespace tolvek
