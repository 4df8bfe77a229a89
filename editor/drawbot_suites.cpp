/*
 * Acquires the Drawbot suites and opens a window's drawing target. The custom UI suite gives the
 * drawing reference for the event's context, and the supplier and surface are taken from that
 * reference. That suite is held for the single call only. If it cannot be acquired, this is
 * reported in the return message and thrown; later failures come back as host codes.
 */
#include "editor/drawbot_suites.h"

#include "core/return_message.h"
#include "sdk/pf_effect_custom_ui_suite.h"

namespace tolvek {
namespace {

void report_to_host(PF_OutData* out_data, const char* text) {
  if (!out_data) return;
  // The flag makes the host show the text that set_return_message copies in.
  out_data->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
  set_return_message(out_data, text);
}

PF_Err get_drawing_reference(const PF_InData* in_data, PF_OutData* out_data, PF_ContextH context,
                             DRAWBOT_DrawRef& draw_ref) {
  const SPBasicSuite* broker = in_data ? in_data->pica_basicP : nullptr;
  const void* suite = nullptr;
  if (!broker ||
      broker->AcquireSuite(kPFEffectCustomUISuite, kPFEffectCustomUISuiteVersion1, &suite) !=
          kSPNoError ||
      !suite) {
    report_to_host(out_data, "Not able to acquire AEFX Suite.");
    // It is thrown as PlainErrorCode because the error guard catches exactly that type.
    throw static_cast<PlainErrorCode>(PF_Err_BAD_CALLBACK_PARAM);
  }
  const PF_Err err = static_cast<const PF_EffectCustomUISuite1*>(suite)->PF_GetDrawingReference(
      context, &draw_ref);
  // The suite is released whatever the call returned; a failed release only adds a message, and
  // the call's own code is still returned.
  if (broker->ReleaseSuite(kPFEffectCustomUISuite, kPFEffectCustomUISuiteVersion1) != kSPNoError)
    report_to_host(out_data, "Not able to release AEFX Suite.");
  return err;
}

}  // namespace

DrawbotSuites::DrawbotSuites(const PF_InData* in_data)
    : draw(in_data, kDRAWBOTDrawSuite, kDRAWBOTDrawSuiteVersion1),
      supplier(in_data, kDRAWBOTSupplierSuite, kDRAWBOTSupplierSuiteVersion1),
      surface(in_data, kDRAWBOTSurfaceSuite, kDRAWBOTSurfaceSuiteVersion1),
      path(in_data, kDRAWBOTPathSuite, kDRAWBOTPathSuiteVersion1) {}

A_Err open_drawing_target(const PF_InData* in_data, PF_OutData* out_data, PF_ContextH context,
                          const DrawbotSuites& suites, DrawingTarget& target) {
  A_Err err = get_drawing_reference(in_data, out_data, context, target.draw_ref);
  // The supplier and surface are fetched only from a valid reference; after the first failure the
  // remaining target fields are left untouched.
  if (!err) err = suites.draw->GetSupplier(target.draw_ref, &target.supplier);
  if (!err) err = suites.draw->GetSurface(target.draw_ref, &target.surface);
  return err;
}

A_Err use_hard_edges(const DrawbotSuites& suites, const DrawingTarget& target) {
  return suites.surface->SetAntiAliasPolicy(target.surface, DRAWBOT_AntiAliasPolicy_None);
}

}  // namespace tolvek
