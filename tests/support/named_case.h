#pragma once
// Table-driven tests give each case a `name`; these print a case by it and
// use it as the test name, instead of the raw bytes of the case.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

template <typename Case>
auto operator<<(std::ostream& os, const Case& c) -> decltype(std::string(c.name), os) {
  return os << c.name;
}

struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

}  // namespace
