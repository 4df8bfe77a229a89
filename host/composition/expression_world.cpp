/*
 * Finds a layer by name with a scan from index 0, and hands out facts versions from one counter
 * shared by the process.
 */
#include "host/composition/expression_world.h"

#include <atomic>

namespace fxhost {

std::optional<std::size_t> ExpressionWorld::find_layer(const std::string& name) const {
  for (std::size_t i = 0; i < layer_count(); ++i)
    if (layer_name(i) == name) return i;
  return std::nullopt;
}

std::uint64_t new_facts_version() {
  static std::atomic<std::uint64_t> last{0};
  // Incremented before it is returned, so the first version is 1 and none is the 0 of a world that
  // cannot tell.
  return ++last;
}

}  // namespace fxhost
