/*
 * Fetch the blob through AEGP_GetApplicationBlob first; the other three calls take it, plus a
 * section and key naming one long value.
 */
#pragma once
// "AEGP Persistent Data Suite" version 3: the host's application preferences,
// long values by section and key.
#include "sdk/aegp_basic.h"

constexpr const char* kAEGPPersistentDataSuite = "AEGP Persistent Data Suite";
constexpr std::int32_t kAEGPPersistentDataSuiteVersion3 = 3;

struct AEGP_PersistentDataSuite3 {
  A_Err (*AEGP_GetApplicationBlob)(AEGP_PersistentBlobH* blob);
  // default_value is what a key with no stored value reads as.
  A_Err (*AEGP_GetLong)(AEGP_PersistentBlobH blob, const A_char* section_key,
                        const A_char* value_key, A_long default_value, A_long* value);
  A_Err (*AEGP_SetLong)(AEGP_PersistentBlobH blob, const A_char* section_key,
                        const A_char* value_key, A_long value);
  A_Err (*AEGP_DoesKeyExist)(AEGP_PersistentBlobH blob, const A_char* section_key,
                             const A_char* value_key, A_Boolean* exists);
};
