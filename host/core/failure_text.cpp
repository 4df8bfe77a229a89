/*
 * Turns exceptions and result codes into user-facing text, and builds the detail that follows
 * "failed" from a call result.
 */
#include "host/core/failure_text.h"

#include <new>

namespace fxhost {

std::string failure_text(const std::exception& failure) {
  // The text of bad_alloc's what() is up to the implementation, so plain words replace it.
  if (dynamic_cast<const std::bad_alloc*>(&failure)) return "out of memory";
  return failure.what();
}

std::string result_code_text(PF_Err code) {
  const char* meaning = "a code the host does not know";
  switch (code) {
    case PF_Err_NONE:
      meaning = "no error";
      break;
    case PF_Err_OUT_OF_MEMORY:
      meaning = "out of memory";
      break;
    case PF_Err_INTERNAL_STRUCT_DAMAGED:
      meaning = "internal structure damaged";
      break;
    case PF_Err_INVALID_INDEX:
      meaning = "invalid index";
      break;
    case PF_Err_UNRECOGNIZED_PARAM_TYPE:
      meaning = "unrecognized parameter type";
      break;
    case PF_Err_INVALID_CALLBACK:
      meaning = "invalid callback";
      break;
    case PF_Err_BAD_CALLBACK_PARAM:
      meaning = "bad callback parameter";
      break;
  }
  // A code outside the switch keeps the fallback, giving for example "7777, a code the host does
  // not know".
  return std::to_string(code) + ", " + meaning;
}

std::string failure_detail(const CallResult& result, const std::string& otherwise) {
  std::string detail;
  if (result.err != PF_Err_NONE) detail = " (error " + result_code_text(result.err) + ")";
  if (!result.message.empty()) detail += ": " + result.message;
  // otherwise is used only when neither a code nor a message was found.
  if (detail.empty() && !otherwise.empty()) detail = ": " + otherwise;
  return detail;
}

}  // namespace fxhost
