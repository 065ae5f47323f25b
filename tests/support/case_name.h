#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace testing_support {

// A test name made of a table case's description, as gtest allows one: "keypad 4 is
// left" becomes keypad_4_is_left, "the arrow's code" the_arrows_code.
inline std::string caseName(std::string_view description) {
    std::string name;
    bool gap = false;
    for (const char c : description) {
        if (c == '\'') {
            continue;
        }
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            gap = !name.empty();
            continue;
        }
        if (gap) {
            name += '_';
            gap = false;
        }
        name += c;
    }
    return name;
}

// A name generator for INSTANTIATE_TEST_SUITE_P: each case named by what it prints,
// its description, so that ctest and a failure list the case rather than its index.
struct NameByDescription {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return caseName(::testing::PrintToString(info.param));
    }
};

}  // namespace testing_support
