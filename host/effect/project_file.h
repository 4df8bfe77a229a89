#pragma once
// Projects: the host's own file of an effect instance, a JSON document with
// every valued parameter under its disk id (static value or keyframes) and
// arbitrary data as the effect's flattened bytes in hexadecimal.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/effect/arbitrary_data.h"
#include "host/effect/effect_instance.h"

namespace fxhost {

nlohmann::json save_project(const EffectInstance& instance, ArbitraryData& arbitrary,
                            const std::string& effect_match_name);

// Loads values into an instance made from the same parameter set. Values the
// document does not hold keep their defaults; entries of unknown disk ids or
// of another type are skipped, each noted in `notes`. The effect's messages
// about stored arbitrary data go to `notes` too.
void load_project(const nlohmann::json& project, EffectInstance& instance, ArbitraryData& arbitrary,
                  std::vector<std::string>& notes);

std::string to_hex(const std::vector<std::uint8_t>& bytes);
// Throws std::invalid_argument on a malformed text.
std::vector<std::uint8_t> from_hex(const std::string& text);

}  // namespace fxhost
