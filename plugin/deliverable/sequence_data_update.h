#pragma once
// Brings the instance's record up to date from the checked-out parameters,
// every frame and before the editor handles an event: the render settings,
// the layer and composition geometry, the camera, the layer's model
// transform and the working grid with the animated control points and the
// automatic tangents folded in.
#include <memory>

#include "plugin/ae_material_adaptor.h"
#include "plugin/deliverable/variant_frame_settings.h"
#include "plugin/ui_camera.h"
#include "scene/effect_sequence_data.h"
#include "scene/virtual_camera_parameters.h"
#include "sdk/pf_effect.h"
#include "surface/control_point_grid.h"
#include "surface/modeling_transform.h"

// Under the scoped locks of the record and of the grid value.
PF_Err update_sequence_data_for_frame(const PF_InData* in_data, PF_ParamDef* params[],
                                      PF_EffectWorld* input_world);
// 516 without a record. Without an input world (the editor's call) the layer
// size and origin keep their last values.
PF_Err update_sequence_data_from_params(const PF_InData* in_data, PF_ParamDef* params[],
                                        EffectSequenceData* record, const ControlPointGrid& stored,
                                        PF_EffectWorld* input_world);
tolvek::ModelingTransform make_model_transform(const PF_InData* in_data,
                                               PF_ParamDef* const params[],
                                               const EffectSequenceData& record,
                                               const Matrix4d& projection,
                                               const tolvek::IVirtualCameraParameters& camera);

bool read_disable_alpha_decal(PF_ParamDef* const params[]);
double read_pre_blur(PF_ParamDef* const params[]);

std::shared_ptr<tolvek::AEMaterialAdaptor> make_material(PF_ParamDef* const params[]);
