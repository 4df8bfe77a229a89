#pragma once
// A host suite acquired by name and version for the length of one scope.
// A broker or suite that cannot be had is thrown as the plain error code 516,
// which the error guard returns to the host as it is.
#include <cstdint>

#include "core/plugin_error.h"
#include "sdk/pf_effect.h"

namespace tolvek {

template <typename Suite>
class ScopedSuite {
 public:
  ScopedSuite(const PF_InData* in_data, const char* name, std::int32_t version)
      : broker_(in_data ? in_data->pica_basicP : nullptr), name_(name), version_(version) {
    const void* suite = nullptr;
    if (!broker_ || !broker_->AcquireSuite ||
        broker_->AcquireSuite(name, version, &suite) != kSPNoError || !suite)
      throw static_cast<PlainErrorCode>(PF_Err_BAD_CALLBACK_PARAM);
    suite_ = static_cast<const Suite*>(suite);
  }
  ~ScopedSuite() { broker_->ReleaseSuite(name_, version_); }
  ScopedSuite(const ScopedSuite&) = delete;
  ScopedSuite& operator=(const ScopedSuite&) = delete;

  const Suite* operator->() const { return suite_; }
  const Suite& operator*() const { return *suite_; }

 private:
  const SPBasicSuite* broker_;
  const char* name_;
  std::int32_t version_;
  const Suite* suite_ = nullptr;
};

// A failed host call becomes a PFErrException with the host's code.
inline void throw_on_host_error(PF_Err err) {
  if (err != PF_Err_NONE) throw PFErrException(err);
}

}  // namespace tolvek
