#pragma once
// The one switch between the two deliverables, fixed at build time by the
// compile definition TOLVEK_BUILD_VARIANT (OndrafelPro or Kalivrant); it has no
// run-time value and is never stored.

enum class BuildVariant { OndrafelPro, Kalivrant };

#ifdef TOLVEK_BUILD_VARIANT
constexpr BuildVariant kBuildVariant = BuildVariant::TOLVEK_BUILD_VARIANT;
#endif
