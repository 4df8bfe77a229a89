#pragma once
// Reading one field of a scene: each reader refuses a value of the wrong
// type or outside its range with a SceneError naming the field's path, and
// never wraps or clamps a number to make it fit.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fxhost {

using Json = nlohmann::json;

// An integer from low to high; a number with a fraction is refused.
std::int64_t read_integer(const Json& v, const std::string& path, std::int64_t low,
                          std::int64_t high);
// A finite number from low to high.
double read_number(const Json& v, const std::string& path, double low, double high);
bool read_bool(const Json& v, const std::string& path);
const std::string& read_string(const Json& v, const std::string& path);
// An array of `min_size` to `max_size` finite numbers, each from low to high.
std::vector<double> read_numbers(const Json& v, const std::string& path, std::size_t min_size,
                                 std::size_t max_size, double low, double high);
// The object's field, refusing an object that lacks it.
const Json& required(const Json& object, const char* name, const std::string& path);
// Refuses a field of the object not among `known`.
void refuse_unknown_fields(const Json& object, const std::string& path,
                           const std::vector<std::string>& known);
const Json& read_object(const Json& v, const std::string& path);
const Json& read_array(const Json& v, const std::string& path);

std::string field_path(const std::string& path, const std::string& name);
std::string element_path(const std::string& path, std::size_t index);

}  // namespace fxhost
