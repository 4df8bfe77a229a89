#pragma once
// What the host checks of a symbol it found by name in a library it loaded:
// a name looked up in a library may resolve into one of its dependencies, and
// a name may belong to data, so finding it is not enough to trust it.
#include <cstddef>
#include <string>

namespace fxhost {

// Empty when `address`, found in the library of dlopen handle `library`, is
// defined in that library itself; otherwise why not.
std::string check_defined_in(void* library, const void* address);
// Empty when `address` lies in an executable segment of that library.
std::string check_is_code(void* library, const void* address);
// Empty when the symbol at `address` is at least `size` bytes long.
std::string check_symbol_size(const void* address, std::size_t size);

}  // namespace fxhost
