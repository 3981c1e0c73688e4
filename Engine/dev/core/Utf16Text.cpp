/*
 * Converts text between UTF-16 units and wide characters in one pass each way, with no failure
 * result: a unit or character that cannot be converted is replaced and the walk goes on.
 */
#include "Engine/dev/core/Utf16Text.h"

#include <cstdint>

namespace {

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

} // namespace

std::wstring Utf16ToWide(std::u16string_view units)
{
    std::wstring out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char16_t u = units[i];
        if (IsHigh(u) && i + 1 < units.size() && IsLow(units[i + 1])) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            uint32_t c = 0x10000u + ((static_cast<uint32_t>(u) - 0xD800u) << 10) +
                         (static_cast<uint32_t>(units[i + 1]) - 0xDC00u);
            out += static_cast<wchar_t>(c);
            // Skips the low half, which would otherwise come round again as a lone surrogate.
            ++i;
        } else if (IsHigh(u) || IsLow(u)) {
            out += L'\xFFFD';
        } else {
            out += static_cast<wchar_t>(u);
        }
    }
    return out;
}

void AppendUtf16(std::u16string& out, wchar_t ch)
{
    auto c = static_cast<uint32_t>(ch);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        out += u'\xFFFD';
    } else if (c >= 0x10000) {
        // Leaves at most 20 bits, ten for each half.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        out += static_cast<char16_t>(c);
    }
}

std::u16string WideToUtf16(std::wstring_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t ch : text)
        AppendUtf16(out, ch);
    return out;
}
