#pragma once
// The host's return message is filled as plain data: a text is copied, never
// used as a format, and cut to fit with its terminator.
#include <cstring>

#include "sdk/pf_effect.h"

inline void set_return_message(PF_OutData* out_data, const char* text) noexcept {
  if (!out_data || !text) return;
  const std::size_t n = strnlen(text, PF_MAX_RETURN_MSG - 1);
  std::memcpy(out_data->return_msg, text, n);
  out_data->return_msg[n] = '\0';
}
