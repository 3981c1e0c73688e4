#pragma once
#include <string>
#include <string_view>

// The text files hold UTF-16 units; the engine's wide text is 32-bit wchar_t. Surrogate
// pairs become one character and back; a lone surrogate, or a character no UTF-16 can
// hold, becomes U+FFFD.
std::wstring Utf16ToWide(std::u16string_view units);
std::u16string WideToUtf16(std::wstring_view text);
// Appends the units of one character.
void AppendUtf16(std::u16string& out, wchar_t ch);
