/*
 * Builds a layout text by appending to one string, each method answering the writer so that calls
 * can be chained. Numbers go through std::to_chars into a stack buffer and are widened by Append.
 */
#include "game/scenekit/cPuzzleStateWriter.h"

#include <algorithm>
#include <charconv>

namespace {

void Append(std::wstring& out, const char* first, const char* last)
{
    out.append(first, last);
}

} // namespace

cPuzzleStateWriter& cPuzzleStateWriter::Int(int value, wchar_t separator)
{
    char buffer[16];
    // to_chars writes no terminating zero; result.ptr marks the end. The longest int, -2147483648,
    // takes 11 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    Append(m_text, buffer, result.ptr);
    m_text.push_back(separator);
    return *this;
}

cPuzzleStateWriter& cPuzzleStateWriter::Float(float value, int decimals, wchar_t separator)
{
    char buffer[64];
    // With 2 decimals and ';', 1.5 becomes "1.50;".
    decimals = std::clamp(decimals, 0, 9);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // Only a value beyond the buffer fails; such a layout is no layout at all.
    if (result.ec == std::errc())
        Append(m_text, buffer, result.ptr);
    else
        m_text.push_back(L'0');
    m_text.push_back(separator);
    return *this;
}

cPuzzleStateWriter& cPuzzleStateWriter::Char(wchar_t c)
{
    m_text.push_back(c);
    return *this;
}

cPuzzleStateWriter& cPuzzleStateWriter::Text(const wchar_t* text)
{
    if (text)
        m_text.append(text);
    return *this;
}
