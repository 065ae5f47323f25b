#pragma once
#include <string>
#include <string_view>

namespace runtime {

// What the program writes on its log comes in part from the player's surroundings: a
// desktop setting, a variable of the environment, a file's name, a library's words.
// A terminal would take the control characters among them as commands (an escape
// sequence recolours or retitles it, a carriage return writes over the line), so none
// reaches the log as it is.

// A value from the surroundings as a line shows it: in double quotes, with its control
// characters (C0, DEL and C1), its quotes and its backslashes escaped (\n, \t, \r, \",
// \\, \xHH; \u0080 to \u009F), and a byte that is no part of a UTF-8 character as
// \xHH. Other characters, accented or not, stay as they are.
std::string quoted(std::string_view value);

// A line as it is to be written: any control character still in it escaped as in
// quoted(), quotes and backslashes left as they are.
std::string printableLine(std::string_view line);

}  // namespace runtime
