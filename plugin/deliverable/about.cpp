/*
 * Answers the host's about command with two string-table texts. The first text depends on the
 * build variant. Frame set-down does nothing.
 */
#include "plugin/deliverable/about.h"

#include "plugin/deliverable/build_variant.h"
#include "plugin/string_table.h"
#include "plugin/suite_handler.h"
#include "sdk/pf_ansi_suite.h"

PF_Err handle_about(PF_InData* in_data, PF_OutData* out_data) {
  // The Kalivrant build shows entry 12 first; other builds show entry 1.
  constexpr int product_line = kBuildVariant == BuildVariant::Kalivrant ? 12 : 1;
  tolvek::ScopedSuite<PF_ANSICallbacksSuite1> ansi(in_data, kPFANSISuite, kPFANSISuiteVersion1);
  // The host's sprintf is bounded by the return-message buffer, and "\r" separates the two texts.
  ansi->sprintf(out_data->return_msg, sizeof out_data->return_msg, "%s\r%s",
                get_string_table_text(product_line), get_string_table_text(2));
  return PF_Err_NONE;
}

PF_Err handle_frame_setdown(PF_InData*, PF_OutData*) { return PF_Err_NONE; }
