/*
 * Keeps the Rows and Columns counts, the stored grid value and the sequence record's working grid
 * in step whenever the user changes one of the effect's parameters. Both locks are held for the
 * whole call, and the locked grid and the record's grid are edited together. A change that
 * rebuilds the grid sets grid_changed; the last step then rewrites every control-point parameter
 * from the stored grid and clears the flag. An edit to a single control-point parameter is applied
 * only when no rebuild is pending.
 */
#include "plugin/control_point_layer_size.h"
#include "plugin/deliverable/control_point_param_index.h"
#include "plugin/deliverable/control_point_param_values.h"
#include "plugin/deliverable/param_change_handlers.h"
#include "plugin/param_readers.h"
#include "plugin/scoped_arb_lock.h"
#include "plugin/scoped_sequence_data_lock.h"
#include "sdk/pf_param_change.h"

namespace {

using P = EffectParamIndex;

// "Rows" and "Columns" hold whole numbers as 16.16 fixed point.
int read_count(PF_ParamDef* const params[], int index) {
  // Adding 0.5 before truncating rounds to the nearest count, so a value read back as 2.99998
  // gives 3 rather than 2.
  return static_cast<int>(tolvek::read_fixed_param(params, index) + 0.5);
}

void write_count(PF_ParamDef& param, int count) {
  // Whole counts in 16.16 fixed point are multiples of PF_FIXED_ONE, for example 3 becomes 196608;
  // the flag makes the host take the rewritten value.
  param.u.fd.value = count * PF_FIXED_ONE;
  param.uu.change_flags |= PF_ChangeFlag_CHANGED_VALUE;
}

// Flagging the grid parameter as changed is how an edit of the locked grid reaches the host.
void mark_grid_changed(PF_ParamDef* const params[]) {
  params[P::kMeshDistortion]->uu.change_flags |= PF_ChangeFlag_CHANGED_VALUE;
}

// Treats the control-point parameters as one run of indices, from component 0 of the first point
// to component 2 of the last row and column.
bool is_control_point_block(int index) {
  return index >= P::control_point(0, 0, 0) &&
         index <= P::control_point(P::kControlPointRows - 1, P::kControlPointColumns - 1, 2);
}

LayerSize layer_size(const PF_InData* in_data, PF_ParamDef* const params[],
                     const EffectSequenceData& record) {
  return tolvek::get_control_point_layer_size(in_data, params[P::kInputLayer], record);
}

}  // namespace

PF_Err handle_user_changed_param(PF_InData* in_data, PF_OutData*, PF_ParamDef* params[],
                                 PF_LayerDef*, void* extra) {
  const ScopedSequenceDataLock sequence(in_data);
  // The grid is locked after the sequence record and released before it, as the locals unwind.
  const ScopedArbLock arb(in_data, params, P::kMeshDistortion);
  EffectSequenceData& record = sequence.get();
  ControlPointGrid& stored = arb.grid();
  const int index = static_cast<const PF_UserChangedParamExtra*>(extra)->param_index;

  // Note the argument order of init_resampled: columns first, then rows.
  if (index == P::kRows || index == P::kColumns) {
    record.grid_changed = true;
    // The working grid is what the user sees, automatic tangents and
    // animated points included: that surface is what the new lattice keeps.
    stored.init_resampled(record.grid, read_count(params, P::kColumns),
                          read_count(params, P::kRows));
    // The record takes the resampled grid too, so both hold the same lattice from here on.
    record.grid = stored;
    mark_grid_changed(params);
  } else if (index == P::kMeshDistortion) {
    // When the grid value arrives with other counts, for example a stored 4 by 3 grid while the
    // sliders read 2 and 2, the sliders are set to 4 columns and 3 rows: the grid decides.
    if (stored.get_cols() != read_count(params, P::kColumns) ||
        stored.get_rows() != read_count(params, P::kRows)) {
      write_count(*params[P::kColumns], stored.get_cols());
      write_count(*params[P::kRows], stored.get_rows());
    }
  } else if (index == P::kAutoTangentsEnable) {
    // Only unchecking changes the grid; checking leaves both grids as they are.
    if (!tolvek::read_checkbox_param(params, P::kAutoTangentsEnable)) {
      // The tangents last computed become the grid's own.
      ControlPointGrid plain;
      plain.copy_plain(record.grid);
      record.grid = plain;
      stored = plain;
      mark_grid_changed(params);
    }
  } else if (index == P::kTieToLayer) {
    // Checking only records the request in the sequence record; unchecking does nothing here.
    if (tolvek::read_checkbox_param(params, P::kTieToLayer)) record.tie_pending = true;
  } else if (is_control_point_block(index)) {
    // While a rebuild is pending the single edit is dropped, since the rewrite below sets every
    // control-point parameter from the stored grid anyway.
    if (!record.grid_changed)
      apply_control_point_param_change(params, layer_size(in_data, params, record), stored,
                                       record.grid, index);
  }

  // Clearing the flag after the rewrite keeps the next call from rewriting everything again.
  if (record.grid_changed) {
    write_all_control_point_params(params, layer_size(in_data, params, record), stored);
    record.grid_changed = false;
  }
  return PF_Err_NONE;
}
