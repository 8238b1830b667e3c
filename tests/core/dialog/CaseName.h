#pragma once
// Test names for parameterised cases: the row's `name` with anything but letters and digits
// turned into underscores.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace plume::test {

template <typename Row>
std::string CaseName(const ::testing::TestParamInfo<Row>& row) {
  std::string name = row.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

}  // namespace plume::test
