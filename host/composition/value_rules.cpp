/*
 * Holds the value rules for layer properties and checks an expression's result against one.
 * property_rule returns references to function-local statics, so the reference stays valid for the
 * program's life. check_result leaves an already failed result alone. It requires a plain number
 * when the rule allows one component and an array otherwise, checks the count and the range, then
 * pads a short array from the stream's own value.
 */
#include "host/composition/value_rules.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace fxhost {

namespace {
constexpr double kHuge = 1e9;  // the largest coordinate a scene may place

std::string number_text(double v) {
  char text[32];
  // %.10g keeps ten significant digits and drops trailing zeros, so 0.001 prints as 0.001 and 1e9
  // as 1000000000.
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

// Why `v` does not fit `rule`; empty when it does.
std::string number_problem(double v, const ValueRule& rule) {
  // NaN would pass the range test, since both comparisons are false for it, so non-finite values
  // are caught first.
  if (!std::isfinite(v)) return "expected a finite number, not " + number_text(v);
  if (v < rule.low || v > rule.high)
    return "expected a number from " + number_text(rule.low) + " to " + number_text(rule.high) +
           ", not " + number_text(v);
  return {};
}
}  // namespace

const ValueRule& property_rule(Property property) {
  static const ValueRule kPlaced{2, 3, -kHuge, kHuge};
  static const ValueRule kColor{3, 3, 0, 1};
  static const ValueRule kPositive{1, 1, 0.001, kHuge};
  static const ValueRule kNotNegative{1, 1, 0, kHuge};
  static const ValueRule kAny{1, 1, -kHuge, kHuge};
  static const ValueRule kAngle{1, 1, 0, 180};
  static const ValueRule kPercent{1, 1, 0, 100};
  static const ValueRule kSwitch{1, 1, 0, 1};
  switch (property) {
    case Property::kAnchor:
    case Property::kPosition:
    case Property::kScale:
    case Property::kOrientation:
    case Property::kRotation:
    case Property::kPointOfInterest:
      return kPlaced;
    case Property::kColor:
      return kColor;
    case Property::kZoom:
    case Property::kFocusDistance:
      return kPositive;
    case Property::kAperture:
    case Property::kBlurLevel:
    case Property::kShadowDiffusion:
      return kNotNegative;
    case Property::kIntensity:
      return kAny;
    case Property::kConeAngle:
      return kAngle;
    case Property::kConeFeather:
    case Property::kShadowDarkness:
      return kPercent;
    case Property::kCastsShadows:
      return kSwitch;
  }
  // Reached only for a value outside the enumerators the switch covers.
  return kAny;
}

void check_result(ExpressionResult& result, const ValueRule& rule, const Values& own) {
  if (!result.ok) return;
  auto fail = [&result](std::string reason) {
    result.ok = false;
    result.error = std::move(reason);
  };
  // A rule of 3 to 3 reads "3"; one of 2 to 3 reads "2 to 3".
  const std::string count = rule.fewest == rule.most
                                ? std::to_string(rule.most)
                                : std::to_string(rule.fewest) + " to " + std::to_string(rule.most);
  if (rule.most == 1) {
    if (result.is_array) return fail("expected a number, not an array");
    if (std::string problem = number_problem(result.value.at(0), rule); !problem.empty())
      return fail(problem);
    return;
  }
  if (!result.is_array) return fail("expected an array of " + count + " numbers, not a number");
  if (result.value.size() < rule.fewest || result.value.size() > rule.most)
    return fail("expected an array of " + count + " numbers, not of " +
                std::to_string(result.value.size()));
  for (std::size_t i = 0; i < result.value.size(); ++i)
    if (std::string problem = number_problem(result.value[i], rule); !problem.empty())
      return fail("element " + std::to_string(i) + ": " + problem);
  // A two-element result [x, y] for a stream whose own value is [10, 20, 5] becomes [x, y, 5].
  for (std::size_t i = result.value.size(); i < own.size(); ++i) result.value.push_back(own[i]);
}

}  // namespace fxhost
