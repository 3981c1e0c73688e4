#pragma once
#include <string>
#include <string_view>

// UTF-16LE bytes as the engine's text files hold them.
inline std::string Utf16Le(std::u16string_view units)
{
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t u : units) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

// The same with a leading byte-order mark.
inline std::string Utf16LeWithBom(std::u16string_view units)
{
    return Utf16Le(u"\xFEFF") + Utf16Le(units);
}

inline std::wstring WidePath(const std::string& path)
{
    return std::wstring(path.begin(), path.end());
}
