/*
 * Loads a shared library as an effect and accepts it only after checking it step by step. It
 * checks the file itself, then the plug-in resource symbol: defined here, its whole size, magic,
 * id, effect kind and terminated texts. Last it checks the entry point the resource names, which
 * must be defined here and lie in code. Any failed step throws a HostError naming the path.
 */
#include "host/core/plugin_library.h"

#include <dlfcn.h>

#include <cstring>

#include "host/core/elf_check.h"
#include "host/core/host_error.h"
#include "host/core/symbol_check.h"

namespace fxhost {

namespace {
// Searches only within the array's N bytes, so a text without a NUL is caught before anything
// reads it as a C string.
template <std::size_t N>
bool is_terminated(const char (&text)[N]) {
  return std::memchr(text, '\0', N) != nullptr;
}

std::string kind_text(const char (&kind)[4]) {
  std::string text;
  // Non-printable bytes become '?', so a damaged kind still gives a readable four-character
  // message.
  for (char c : kind) text += (c >= 32 && c < 127) ? c : '?';
  return text;
}
}  // namespace

PluginLibrary::PluginLibrary(const std::string& path) : path_(path) {
  // The loader would search the library path for a bare name; the host
  // loads the file it was given.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  if (const std::string why = check_shared_object(file); !why.empty())
    throw HostError(path + ": cannot load library: " + why);
  // RTLD_NOW resolves every undefined symbol now, so a missing dependency fails here rather than
  // at a later call. RTLD_LOCAL keeps the library's symbols out of other libraries' lookups.
  library_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) {
    const char* why = dlerror();
    throw HostError(path + ": cannot load library: " + (why ? why : "unknown reason"));
  }
  // A throwing constructor runs no destructor, so every failure after dlopen closes the library
  // itself before throwing.
  auto fail = [this](const std::string& why) {
    dlclose(library_);
    library_ = nullptr;
    throw HostError(path_ + ": " + why);
  };
  resource_ = static_cast<const PF_PluginResource*>(dlsym(library_, TOLVEK_PLUGIN_RESOURCE_SYMBOL));
  if (!resource_) fail("not a plug-in: it has no plug-in resource");
  // Its bytes are read only once the symbol is known to be a whole record
  // of this library.
  for (const std::string& why : {check_defined_in(library_, resource_),
                                 check_symbol_size(resource_, sizeof(PF_PluginResource))})
    if (!why.empty()) fail("plug-in resource " + why);
  if (std::memcmp(resource_->magic, kPluginResourceMagic, sizeof kPluginResourceMagic) != 0 ||
      resource_->resource_id != kPluginResourceId)
    fail("plug-in resource is damaged or of an unknown layout");
  if (std::memcmp(resource_->kind, kPluginKindEffect, sizeof kPluginKindEffect) != 0)
    fail("plug-in resource is of kind '" + kind_text(resource_->kind) + "', not an effect (eFKT)");
  if (!is_terminated(resource_->name) || !is_terminated(resource_->match_name) ||
      !is_terminated(resource_->category) || !is_terminated(resource_->entry_point))
    fail("plug-in resource has an unterminated text");
  const std::string entry_name = std::string("entry point \"") + resource_->entry_point + "\" ";
  void* entry = dlsym(library_, resource_->entry_point);
  if (!entry) fail(entry_name + "named by the resource does not resolve");
  // Calling it must not jump into data or into another library.
  for (const std::string& why : {check_defined_in(library_, entry), check_is_code(library_, entry)})
    if (!why.empty()) fail(entry_name + why);
  entry_ = reinterpret_cast<PF_EntryPoint>(entry);
}

PluginLibrary::~PluginLibrary() {
  if (library_) dlclose(library_);
}

}  // namespace fxhost
