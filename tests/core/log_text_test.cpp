// Values from the player's surroundings on the log: quoted, with nothing in them that a
// terminal would take as a command.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "runtime/core/log_text.h"
#include "tests/support/case_name.h"

namespace {

using testing_support::NameByDescription;

// Each value is checked in both renderings because they differ in one rule: a quote and a
// backslash are escaped only inside quotes, while control characters and malformed bytes are
// escaped in both.
struct LogTextCase {
    const char* what;
    // A std::string, since a value may hold a null: the last case passes the length 3, where a
    // plain char pointer would end at "9".
    std::string value;
    std::string quoted;     // as a line quotes it
    std::string printable;  // as a line with it unquoted is written
};

// GoogleTest prints a failing parameter through this operator, so the description appears there
// instead of the raw control bytes.
std::ostream& operator<<(std::ostream& out, const LogTextCase& c) {
    return out << c.what;
}

class LogTextTest : public ::testing::TestWithParam<LogTextCase> {};

TEST_P(LogTextTest, EscapesWhatATerminalWouldObey) {
    EXPECT_EQ(runtime::quoted(GetParam().value), GetParam().quoted);
    EXPECT_EQ(runtime::printableLine(GetParam().value), GetParam().printable);
}

INSTANTIATE_TEST_SUITE_P(
    Values, LogTextTest,
    ::testing::Values(
        LogTextCase{"a plain value", "abc", "\"abc\"", "abc"},
        LogTextCase{"an empty value", "", "\"\"", ""},
        LogTextCase{"an escape sequence that would recolour the terminal", "\x1b[31m1e9",
                    "\"\\x1B[31m1e9\"", "\\x1B[31m1e9"},
        LogTextCase{"a title sequence ended by a bell", "\x1b]0;owned\a", "\"\\x1B]0;owned\\x07\"",
                    "\\x1B]0;owned\\x07"},
        LogTextCase{"line breaks, a tab and a carriage return", "9\n6\t\r", "\"9\\n6\\t\\r\"",
                    "9\\n6\\t\\r"},
        LogTextCase{"a delete", "a\x7f", "\"a\\x7F\"", "a\\x7F"},
        LogTextCase{"a quote and a backslash, which end or bend the quotes", "a\"b\\c",
                    "\"a\\\"b\\\\c\"", "a\"b\\c"},
        LogTextCase{"a C1 control sequence introducer in UTF-8",
                    "x\xc2\x9b"
                    "2J",
                    "\"x\\u009B2J\"", "x\\u009B2J"},
        LogTextCase{"a lone 8-bit control sequence introducer",
                    "x\x9b"
                    "2J",
                    "\"x\\x9B2J\"", "x\\x9B2J"},
        LogTextCase{"accented letters and a character beyond 16 bits",
                    "/home/j\xc3\xb6rg/\xf0\x9f\x8e\xae.ttf",
                    "\"/home/j\xc3\xb6rg/\xf0\x9f\x8e\xae.ttf\"",
                    "/home/j\xc3\xb6rg/\xf0\x9f\x8e\xae.ttf"},
        LogTextCase{"an overlong encoding of a slash", "\xc0\xaf", "\"\\xC0\\xAF\"", "\\xC0\\xAF"},
        LogTextCase{"a character cut off at the end", "ab\xe2\x82", "\"ab\\xE2\\x82\"",
                    "ab\\xE2\\x82"},
        LogTextCase{"a surrogate", "\xed\xa0\x80", "\"\\xED\\xA0\\x80\"", "\\xED\\xA0\\x80"},
        LogTextCase{"a null inside the value",
                    std::string("9\0"
                                "6",
                                3),
                    "\"9\\x006\"", "9\\x006"}),
    NameByDescription());

}  // namespace
