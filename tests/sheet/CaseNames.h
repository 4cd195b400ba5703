#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// The name of a GoogleTest case from the name of its table row, letters and digits only.
template <typename Case> std::string caseName(const testing::TestParamInfo<Case>& info)
{
    std::string n = info.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
}
