#pragma once
// The host's suite broker: suites are acquired and released by name and
// version; every acquisition must be matched by a release.
#include <cstdint>

using SPErr = std::int32_t;
constexpr SPErr kSPNoError = 0;
constexpr SPErr kSPSuiteNotFoundError = 0x53214e46;  // chosen: "S!NF"

struct SPBasicSuite {
  SPErr (*AcquireSuite)(const char* name, std::int32_t version, const void** suite);
  SPErr (*ReleaseSuite)(const char* name, std::int32_t version);
};
