/*
 * Performs each arbitrary-data operation by sending PF_Cmd_ARBITRARY_CALLBACK to the effect, with
 * a PF_ArbParamsExtra naming the function. send fills in the parameter's index and its registered
 * refcon. run records the result and message and throws HostError on any error code. Each
 * operation points the request at a local variable that the effect writes its answer into.
 * unflatten alone reports a refusal through its message instead of throwing.
 */
#include "host/effect/plugin_arbitrary_data.h"

#include "host/core/host_error.h"
#include "sdk/pf_arb.h"

namespace fxhost {

struct PluginArbitraryData::Request {
  // Zero-initialised, so union fields that a function does not use stay zero.
  PF_ArbParamsExtra extra{};
};

CallResult PluginArbitraryData::send(int index, Request& request) {
  // The parameter's index, narrowed to A_short, identifies the parameter to the effect.
  request.extra.id = static_cast<A_short>(index);
  request.extra.refconPV =
      host_.params().at(static_cast<std::size_t>(index)).def().u.arb_d.refconPV;
  return host_.call(entry_, PF_Cmd_ARBITRARY_CALLBACK, nullptr, nullptr, &request.extra);
}

void PluginArbitraryData::run(int index, Request& request, const char* what) {
  const CallResult result = send(index, request);
  // Stored before any throw, so callers can read the effect's code and message after a failure.
  last_result_ = result.err;
  last_message_ = result.message;
  if (result.err != PF_Err_NONE)
    throw HostError(std::string("the effect's ") + what + " of arbitrary data failed with " +
                    std::to_string(result.err));
}

PF_Handle PluginArbitraryData::make_new(int index) {
  Request r;
  // Stays null if the effect answers without making a handle.
  PF_Handle made = nullptr;
  r.extra.which_function = PF_Arbitrary_NEW_FUNC;
  r.extra.u.new_func_params.arbPH = &made;
  run(index, r, "NEW");
  return made;
}

PF_Handle PluginArbitraryData::copy(int index, PF_Handle source) {
  Request r;
  PF_Handle made = nullptr;
  r.extra.which_function = PF_Arbitrary_COPY_FUNC;
  r.extra.u.copy_func_params.src_arbH = source;
  r.extra.u.copy_func_params.dst_arbPH = &made;
  run(index, r, "COPY");
  return made;
}

void PluginArbitraryData::dispose(int index, PF_Handle handle) {
  Request r;
  r.extra.which_function = PF_Arbitrary_DISPOSE_FUNC;
  r.extra.u.dispose_func_params.arbH = handle;
  run(index, r, "DISPOSE");
}

PF_Handle PluginArbitraryData::interpolate(int index, PF_Handle left, PF_Handle right, double t) {
  Request r;
  PF_Handle made = nullptr;
  r.extra.which_function = PF_Arbitrary_INTERP_FUNC;
  r.extra.u.interp_func_params.left_arbH = left;
  r.extra.u.interp_func_params.right_arbH = right;
  // Passed to the effect unchanged as its position between left and right.
  r.extra.u.interp_func_params.tF = t;
  r.extra.u.interp_func_params.interpPH = &made;
  run(index, r, "INTERP");
  return made;
}

bool PluginArbitraryData::equal(int index, PF_Handle a, PF_Handle b) {
  Request r;
  // Starts at NOT_EQUAL, so an effect that writes no answer counts as unequal; any answer other
  // than EQUAL gives false.
  PF_ArbCompareResult answer = PF_ArbCompare_NOT_EQUAL;
  r.extra.which_function = PF_Arbitrary_COMPARE_FUNC;
  r.extra.u.compare_func_params.a_arbH = a;
  r.extra.u.compare_func_params.b_arbH = b;
  r.extra.u.compare_func_params.compareP = &answer;
  run(index, r, "COMPARE");
  return answer == PF_ArbCompare_EQUAL;
}

std::vector<std::uint8_t> PluginArbitraryData::flatten(int index, PF_Handle handle) {
  Request size_request;
  A_u_long size = 0;
  size_request.extra.which_function = PF_Arbitrary_FLAT_SIZE_FUNC;
  size_request.extra.u.flat_size_func_params.arbH = handle;
  size_request.extra.u.flat_size_func_params.flat_data_sizePLu = &size;
  // This takes two calls: FLAT_SIZE sizes the buffer exactly, then FLATTEN fills it. A size of 0
  // gives an empty vector.
  run(index, size_request, "FLAT_SIZE");

  std::vector<std::uint8_t> bytes(size);
  Request r;
  r.extra.which_function = PF_Arbitrary_FLATTEN_FUNC;
  r.extra.u.flatten_func_params.arbH = handle;
  r.extra.u.flatten_func_params.buf_sizeLu = size;
  r.extra.u.flatten_func_params.flat_dataPV = bytes.data();
  run(index, r, "FLATTEN");
  return bytes;
}

PF_Handle PluginArbitraryData::unflatten(int index, const std::vector<std::uint8_t>& bytes,
                                         std::string& message) {
  Request r;
  PF_Handle made = nullptr;
  r.extra.which_function = PF_Arbitrary_UNFLATTEN_FUNC;
  r.extra.u.unflatten_func_params.buf_sizeLu = static_cast<A_u_long>(bytes.size());
  // Empty stored data is still a buffer: a null one would tell the effect
  // that the host gave none.
  static const std::uint8_t kNoBytes = 0;
  r.extra.u.unflatten_func_params.flat_dataPV = bytes.empty() ? &kNoBytes : bytes.data();
  r.extra.u.unflatten_func_params.arbPH = &made;
  // A refusal is the effect's answer, not the host's failure: the caller
  // keeps whatever value the effect made and shows why.
  const CallResult result = send(index, r);
  last_result_ = result.err;
  last_message_ = result.message;
  // The effect's own message comes first: "bad value" with code 5 becomes "bad value (the effect
  // refused the stored data with code 5)".
  message = result.message;
  if (result.err != PF_Err_NONE) {
    if (!message.empty()) message += " ";
    message += "(the effect refused the stored data with code " + std::to_string(result.err) + ")";
  }
  return made;
}

}  // namespace fxhost
