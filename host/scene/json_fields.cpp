/*
 * Checked readers for scene JSON values: each tests a value's type and range, then either returns
 * it or throws a SceneError naming where in the scene the value sits. Callers walk down an object
 * with required, read_object and read_array, extending the path with field_path and element_path
 * at each step, so a path such as "a.b[2]" names the exact value that failed.
 */
#include "host/scene/json_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/scene/scene_error.h"

namespace fxhost {

namespace {
std::string number_text(double v) {
  char text[32];
  // Ten significant digits keep a message short: 0.1 prints as 0.1 rather than its full binary
  // expansion, and 1e20 as 1e+20.
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}
}  // namespace

std::string field_path(const std::string& path, const std::string& name) {
  // An empty path is the top-level object, whose fields take no leading dot: ("", "x") gives "x"
  // and ("a", "x") gives "a.x".
  return path.empty() ? name : path + "." + name;
}

std::string element_path(const std::string& path, std::size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

std::int64_t read_integer(const Json& v, const std::string& path, std::int64_t low,
                          std::int64_t high) {
  const std::string range =
      "an integer from " + std::to_string(low) + " to " + std::to_string(high);
  if (v.is_number_integer()) {
    // Unsigned values above the signed range are out of any range here.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(high))
      throw SceneError(path, "expected " + range);
    const std::int64_t n = v.get<std::int64_t>();
    if (n < low || n > high) throw SceneError(path, "expected " + range);
    return n;
  }
  // A whole number written with a fraction part, such as 3.0, is taken as 3; 2.5, infinity and NaN
  // are refused with the number shown.
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (std::isfinite(d) && d == std::floor(d) && d >= double(low) && d <= double(high))
      return static_cast<std::int64_t>(d);
    throw SceneError(path, "expected " + range + ", not " + number_text(d));
  }
  throw SceneError(path, "expected an integer");
}

double read_number(const Json& v, const std::string& path, double low, double high) {
  // is_number also holds for integer and unsigned values, which get<double> converts.
  if (!v.is_number()) throw SceneError(path, "expected a number");
  const double d = v.get<double>();
  // NaN fails every comparison, so isfinite must test for it; infinities are refused even when low
  // or high are infinite.
  if (!std::isfinite(d) || d < low || d > high)
    throw SceneError(path, "expected a number from " + number_text(low) + " to " +
                               number_text(high) + ", not " + number_text(d));
  return d;
}

bool read_bool(const Json& v, const std::string& path) {
  if (!v.is_boolean()) throw SceneError(path, "expected true or false");
  return v.get<bool>();
}

const std::string& read_string(const Json& v, const std::string& path) {
  if (!v.is_string()) throw SceneError(path, "expected a string");
  // The reference points into `v` and is valid only while `v` lives unchanged.
  return v.get_ref<const std::string&>();
}

std::vector<double> read_numbers(const Json& v, const std::string& path, std::size_t min_size,
                                 std::size_t max_size, double low, double high) {
  // The count reads "3" for a fixed length or "2 to 4" for a span.
  const std::string count = min_size == max_size
                                ? std::to_string(min_size)
                                : std::to_string(min_size) + " to " + std::to_string(max_size);
  // The length is checked before any element, so a wrong-sized array is reported at its own path
  // rather than at an element's.
  if (!v.is_array() || v.size() < min_size || v.size() > max_size)
    throw SceneError(path, "expected an array of " + count + " numbers");
  std::vector<double> numbers;
  for (std::size_t i = 0; i < v.size(); ++i)
    numbers.push_back(read_number(v[i], element_path(path, i), low, high));
  return numbers;
}

const Json& required(const Json& object, const char* name, const std::string& path) {
  auto found = object.find(name);
  if (found == object.end()) throw SceneError(field_path(path, name), "missing");
  return *found;
}

void refuse_unknown_fields(const Json& object, const std::string& path,
                           const std::vector<std::string>& known) {
  // The first unknown key met in the object's iteration order is the one reported; a key matching
  // a name in `known` exactly passes.
  for (auto it = object.begin(); it != object.end(); ++it)
    if (std::find(known.begin(), known.end(), it.key()) == known.end())
      throw SceneError(field_path(path, it.key()), "unknown field");
}

// Returns `v` itself, so a check can be written inside the expression that uses the object.
const Json& read_object(const Json& v, const std::string& path) {
  if (!v.is_object()) throw SceneError(path, "expected an object");
  return v;
}

const Json& read_array(const Json& v, const std::string& path) {
  if (!v.is_array()) throw SceneError(path, "expected an array");
  return v;
}

}  // namespace fxhost
