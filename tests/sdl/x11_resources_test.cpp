/*
 * Table tests for reading the Xft.dpi density out of X resource text. The first table passes whole
 * databases to xftDpi and compares the optional density that comes back. The second passes them to
 * readXftDpi and compares the raw text it reports for a setting it did not use. Expected values
 * and test descriptions both sit in the table rows, so a new case needs no new test body.
 */
#include "runtime/sdl/x11_resources.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "tests/support/case_name.h"

namespace {

struct ResourcesCase {
    const char* name;
    const char* resources;
    // std::nullopt stands for no usable density, which also covers settings that are present but
    // are zero, negative or not a plain number.
    std::optional<double> dpi;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the description in
// failure messages instead of the bytes of the struct.
void PrintTo(const ResourcesCase& c, std::ostream* os) {
    *os << c.name;
}

class XftDpi : public ::testing::TestWithParam<ResourcesCase> {};

TEST_P(XftDpi, ReadsTheDesktopsDensity) {
    // Exact comparison is fine here: whole numbers and 110.5 have exact binary forms.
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

struct IgnoredCase {
    const char* name;
    const char* resources;
    // The setting's text as written, not a number, so that 1e400, which no double can hold, can
    // still be reported.
    std::optional<std::string> ignored;
};

void PrintTo(const IgnoredCase& c, std::ostream* os) {
    *os << c.name;
}

class IgnoredXftDpi : public ::testing::TestWithParam<IgnoredCase> {};

// A setting that is there but is no screen's density is told apart from none at all:
// the player is told it was not used.
TEST_P(IgnoredXftDpi, KeepsTheValueThatWasNotUsed) {
    const runtime::sdl::XftDpiSetting setting = runtime::sdl::readXftDpi(GetParam().resources);
    EXPECT_EQ(setting.ignored, GetParam().ignored);
    // One direction only: an ignored value excludes a density, but with no setting at all both
    // stay unset.
    if (setting.ignored) {
        EXPECT_EQ(setting.dpi, std::nullopt);
    }
}

// The rows at 24 and 1000 show that both ends of the accepted range are inclusive. The last
// setting decides even when it is bad: 96 followed by 1e300 reports 1e300 as ignored and does not
// fall back to 96.
INSTANTIATE_TEST_SUITE_P(
    Settings, IgnoredXftDpi,
    ::testing::Values(IgnoredCase{"none set", "Xft.antialias:\t1\n", std::nullopt},
                      IgnoredCase{"a plausible density", "Xft.dpi:\t192\n", std::nullopt},
                      IgnoredCase{"the lowest", "Xft.dpi:\t24\n", std::nullopt},
                      IgnoredCase{"the highest", "Xft.dpi:\t1000\n", std::nullopt},
                      IgnoredCase{"zero", "Xft.dpi:\t0\n", "0"},
                      IgnoredCase{"minus one", "Xft.dpi:\t-1\n", "-1"},
                      IgnoredCase{"one for a hundred percent", "Xft.dpi:\t1\n", "1"},
                      IgnoredCase{"letters", "Xft.dpi:\tabc\n", "abc"},
                      IgnoredCase{"a billion", "Xft.dpi:\t1e9\n", "1e9"},
                      IgnoredCase{"beyond a double", "Xft.dpi:\t1e400\n", "1e400"},
                      IgnoredCase{"nan", "Xft.dpi:\tnan\n", "nan"},
                      IgnoredCase{"empty", "Xft.dpi:\n", ""},
                      IgnoredCase{"a bad one mended by a later one",
                                  "Xft.dpi:\t1e300\nXft.dpi:\t96\n", std::nullopt},
                      IgnoredCase{"a good one spoilt by a later one",
                                  "Xft.dpi:\t96\nXft.dpi:\t1e300\n", "1e300"}),
    testing_support::NameByDescription{});

}  // namespace
