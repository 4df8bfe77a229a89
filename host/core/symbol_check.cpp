/*
 * Checks addresses found with dlsym against the library they were looked up in, using the dynamic
 * loader. It finds which loaded object owns an address, whether the address falls in an executable
 * load segment of that object, and how large its ELF symbol is.
 */
#include "host/core/symbol_check.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>

namespace fxhost {

namespace {
link_map* map_of(void* library) {
  link_map* map = nullptr;
  return dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 ? map : nullptr;
}

struct CodeSearch {
  const link_map* library;
  const void* address;
  bool found;
};

// Called by dl_iterate_phdr for each loaded object. Other objects return 0 so the walk goes on;
// the library's own object, matched by load base and name, returns 1 and stops it.
int search_code(dl_phdr_info* info, std::size_t, void* data) {
  auto* search = static_cast<CodeSearch*>(data);
  if (info->dlpi_addr != search->library->l_addr ||
      std::strcmp(info->dlpi_name, search->library->l_name) != 0)
    return 0;
  const auto address = reinterpret_cast<ElfW(Addr)>(search->address);
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    // Only loadable segments marked executable count, and the address must lie in [start, start +
    // p_memsz).
    if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
    const ElfW(Addr) start = info->dlpi_addr + segment.p_vaddr;
    if (address >= start && address < start + segment.p_memsz) search->found = true;
  }
  return 1;
}
}  // namespace

std::string check_defined_in(void* library, const void* address) {
  Dl_info info{};
  void* owner = nullptr;
  if (!dladdr1(address, &info, &owner, RTLD_DL_LINKMAP) || !owner)
    return "lies in no loaded library";
  if (static_cast<link_map*>(owner) != map_of(library))
    return std::string("is not defined in the library: it resolves into ") +
           (info.dli_fname ? info.dli_fname : "another library");
  return {};
}

std::string check_is_code(void* library, const void* address) {
  const link_map* map = map_of(library);
  if (!map) return "lies in no loaded library";
  CodeSearch search{map, address, false};
  dl_iterate_phdr(search_code, &search);
  return search.found ? std::string()
                      : "is not code: it lies outside the library's executable segments";
}

std::string check_symbol_size(const void* address, std::size_t size) {
  Dl_info info{};
  void* entry = nullptr;
  // dli_saddr must equal the address, so a pointer into the middle of some other symbol is refused
  // rather than measured.
  if (!dladdr1(address, &info, &entry, RTLD_DL_SYMENT) || !entry || info.dli_saddr != address)
    return "has no symbol of its own";
  const auto* symbol = static_cast<const ElfW(Sym)*>(entry);
  if (symbol->st_size < size)
    return "is " + std::to_string(symbol->st_size) + " bytes, smaller than a " +
           std::to_string(size) + "-byte record";
  return {};
}

}  // namespace fxhost
