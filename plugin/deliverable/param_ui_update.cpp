/*
 * Carries out the parameter-interface update for a build with grid editing. It first copies the
 * grid from the mesh-distortion arbitrary parameter into the sequence record. It then enables or
 * disables the tangent controls by the auto-tangent checkbox, and the control-point coordinate
 * parameters by the grid's size. ParamUI wraps the parameter-utils suite and sends each altered
 * definition to the host, throwing on any host error.
 */
#include "core/return_message.h"
#include "plugin/deliverable/control_point_param_index.h"
#include "plugin/deliverable/param_change_handlers.h"
#include "plugin/param_readers.h"
#include "plugin/scoped_arb_lock.h"
#include "plugin/scoped_sequence_data_lock.h"
#include "plugin/suite_handler.h"
#include "sdk/pf_param_utils_suite.h"

namespace {

using P = EffectParamIndex;

constexpr int kTangentControls[] = {P::kTangentTension, P::kRowsEndpointsBias,
                                    P::kRowsMidpointsBias, P::kColsEndpointsBias,
                                    P::kColsMidpointsBias};

class ParamUI {
 public:
  explicit ParamUI(const PF_InData* in_data)
      : in_data_(in_data), suite_(in_data, kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3) {}

  // Sends a copy of the parameter with its interface enabled or disabled and
  // the extra flags set.
  void send(PF_ParamDef* const params[], int index, bool enabled, A_long extra_flags) const {
    // The host's definition is copied, so the array passed in is never modified.
    PF_ParamDef def = *params[index];
    def.ui_flags = enabled ? def.ui_flags & ~PF_PUI_DISABLED : def.ui_flags | PF_PUI_DISABLED;
    def.flags |= extra_flags;
    tolvek::throw_on_host_error(suite_->PF_UpdateParamUI(in_data_->effect_ref, index, &def));
  }

 private:
  const PF_InData* in_data_;
  tolvek::ScopedSuite<PF_ParamUtilsSuite3> suite_;
};

}  // namespace

PF_Err update_param_ui(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                       PF_LayerDef*) {
  // Without a grid value there is nothing to enable or disable. The user gets a message, and the
  // command still succeeds.
  if (!params[P::kMeshDistortion]->u.arb_d.value) {
    set_return_message(out_data, "Bad Arb in Frame setup");
    return PF_Err_NONE;
  }
  const ScopedSequenceDataLock sequence(in_data);
  const ScopedArbLock arb(in_data, params, P::kMeshDistortion);
  // Both locks are held here, so the record's grid matches the parameter the rest of this update
  // reads.
  sequence->grid = arb.grid();

  const ParamUI ui(in_data);
  const bool tangents = tolvek::read_checkbox_param(params, P::kAutoTangentsEnable);
  // Disabled tangent controls are also collapsed. Enabled ones get no extra flag, which leaves
  // their existing flags as they are.
  for (int index : kTangentControls)
    ui.send(params, index, tangents, tangents ? 0 : PF_ParamFlag_COLLAPSE_TWIRLY);

  // A grid of n x m patches has n + 1 columns and m + 1 rows of points.
  const ControlPointGrid& grid = arb.grid();
  // For a grid of 3 x 2 patches, columns 0 to 3 and rows 0 to 2 of the 5 x 5 block are enabled.
  // Every coordinate parameter is collapsed whether enabled or not.
  for (int r = 0; r < P::kControlPointRows; ++r)
    for (int c = 0; c < P::kControlPointColumns; ++c)
      for (int index : get_control_point_param_index(r, c))
        ui.send(params, index, c <= grid.get_cols() && r <= grid.get_rows(),
                PF_ParamFlag_COLLAPSE_TWIRLY);
  return PF_Err_NONE;
}
