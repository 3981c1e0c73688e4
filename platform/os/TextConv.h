#pragma once
#include <string>
#include <string_view>

// Conversions between the engine's wide text and the UTF-8 the file system and XML use.
namespace plat {

std::string WideToUtf8(std::wstring_view text);
// Malformed bytes become U+FFFD.
std::wstring Utf8ToWide(std::string_view text);

} // namespace plat
