#include "editor/instance_lassos.h"

#include <map>
#include <mutex>

namespace tolvek {
namespace {

// Built when the library loads, gone when it unloads. An instance's entry
// lives from its lasso's first point to the gesture's end.
std::mutex lassos_mutex;
std::map<PF_Handle, LassoPolygon> lassos;

}  // namespace

LassoPolygon get_lasso_points(PF_Handle instance) {
  const std::lock_guard<std::mutex> lock(lassos_mutex);
  const auto found = lassos.find(instance);
  return found == lassos.end() ? LassoPolygon{} : found->second;
}

void add_lasso_point(PF_Handle instance, const PF_Point& point) {
  const std::lock_guard<std::mutex> lock(lassos_mutex);
  lassos[instance].push_back(point);
}

void clear_lasso_points(PF_Handle instance) {
  const std::lock_guard<std::mutex> lock(lassos_mutex);
  lassos.erase(instance);
}

}  // namespace tolvek
