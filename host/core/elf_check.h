#pragma once
// A look at a file before the dynamic loader maps it: the loader trusts the
// file's headers and faults (SIGBUS) on a library cut short, so the host
// refuses such a file first.
#include <string>

namespace fxhost {

// Empty when the file is a complete 64-bit shared object for this machine;
// otherwise why it is not.
std::string check_shared_object(const std::string& path);

}  // namespace fxhost
