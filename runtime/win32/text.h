#pragma once
#include <string>
#include <string_view>

namespace runtime::win32 {

// The form's texts are UTF-8; Windows' wide calls take UTF-16.
std::wstring widen(std::string_view utf8);

}  // namespace runtime::win32
