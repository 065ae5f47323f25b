#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace runtime::web {

// The virtual key code the game's key handlers expect for a browser key event, or
// nothing for a key that has none. `code` is the event's KeyboardEvent.code (the
// key's place on the keyboard), `key` its KeyboardEvent.key (what it means in the
// active layout). The key's character is never taken for its code: the apostrophe
// is 39, the right arrow's code, and the percent sign 37, the left arrow's.
std::optional<std::int16_t> virtualKeyCode(std::string_view code, std::string_view key);

}  // namespace runtime::web
