#include "runtime/sdl/x11_resources.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "tests/support/case_name.h"

namespace {

struct ResourcesCase {
    const char* name;
    const char* resources;
    std::optional<double> dpi;
};

void PrintTo(const ResourcesCase& c, std::ostream* os) {
    *os << c.name;
}

class XftDpi : public ::testing::TestWithParam<ResourcesCase> {};

TEST_P(XftDpi, ReadsTheDesktopsDensity) {
    EXPECT_EQ(runtime::sdl::xftDpi(GetParam().resources), GetParam().dpi);
}

// As desktops leave the database: xrdb writes "name:\tvalue" lines, sorted.
INSTANTIATE_TEST_SUITE_P(
    Databases, XftDpi,
    ::testing::Values(
        ResourcesCase{"GNOME at 200 percent",
                      "Xcursor.size:\t48\nXcursor.theme:\tAdwaita\nXft.antialias:\t1\n"
                      "Xft.dpi:\t192\nXft.hinting:\t1\n",
                      192},
        ResourcesCase{"KDE at 125 percent, last line unterminated", "Xft.dpi: 120", 120},
        ResourcesCase{"a fractional density", "Xft.dpi:\t110.5\n", 110.5},
        ResourcesCase{"blanks around the name and value", "  Xft.dpi  :  144  \n", 144},
        ResourcesCase{"the last of two settings counts", "Xft.dpi:\t96\nXft.dpi:\t192\n", 192},
        ResourcesCase{"an empty database", "", std::nullopt},
        ResourcesCase{"other resources only", "Xft.antialias:\t1\nXTerm*faceSize:\t12\n",
                      std::nullopt},
        ResourcesCase{"a resource whose name only ends like it", "XTerm.Xft.dpi:\t192\n",
                      std::nullopt},
        ResourcesCase{"no number", "Xft.dpi:\thigh\n", std::nullopt},
        ResourcesCase{"a number with words after it", "Xft.dpi:\t192 dots\n", std::nullopt},
        ResourcesCase{"zero", "Xft.dpi:\t0\n", std::nullopt},
        ResourcesCase{"negative", "Xft.dpi:\t-96\n", std::nullopt},
        ResourcesCase{"a line without a colon", "Xft.dpi 192\n", std::nullopt}),
    testing_support::NameByDescription{});

}  // namespace
