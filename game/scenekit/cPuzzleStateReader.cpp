/*
 * Parses a saved puzzle layout from left to right with one shared position and one failure flag.
 * Int and Float skip blanks, gather a run of number characters, convert it and then let CloseValue
 * consume the separator. Once a read fails, the later ones leave the position alone, and Finish
 * tells whether the whole text was good.
 */
#include "game/scenekit/cPuzzleStateReader.h"

#include <charconv>
#include <cwchar>
#include <utility>

namespace {

bool IsNumberChar(wchar_t c)
{
    // Only gathers candidates: "1-2" is taken as one run, then refused because the conversion
    // stops after "1".
    return (c >= L'0' && c <= L'9') || c == L'-' || c == L'.' || c == L'e' || c == L'E';
}

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

} // namespace

cPuzzleStateReader::cPuzzleStateReader(std::wstring text) : m_text(std::move(text)) {}

void cPuzzleStateReader::SkipBlanks()
{
    while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
        ++m_pos;
}

std::string cPuzzleStateReader::NumberRun() const
{
    std::string run;
    for (std::size_t i = m_pos; i < m_text.size() && IsNumberChar(m_text[i]); ++i)
        run.push_back(static_cast<char>(m_text[i]));
    return run;
}

bool cPuzzleStateReader::CloseValue(std::size_t length, wchar_t separator)
{
    // Moves past the number, then its separator. At the end of the text only separator 0 passes,
    // so a last value with a required ';' must still have it.
    m_pos += length;
    if (m_pos >= m_text.size())
        return separator == 0;
    if (separator != 0 && m_text[m_pos] != separator)
        return false;
    ++m_pos;
    return true;
}

int cPuzzleStateReader::Int(int low, int high, wchar_t separator)
{
    if (!m_ok)
        return low;
    SkipBlanks();
    const std::string run = NumberRun();
    int value = 0;
    // CloseValue is tested last, so a bad number leaves the position at its start for GetPosition,
    // while a wrong separator leaves it just after the number.
    const auto [end, ec] = std::from_chars(run.data(), run.data() + run.size(), value);
    const std::size_t used = static_cast<std::size_t>(end - run.data());
    // "1.5" is no integer: the run must be used whole.
    if (ec != std::errc() || run.empty() || used != run.size() || value < low || value > high ||
        !CloseValue(used, separator)) {
        Fail();
        return low;
    }
    return value;
}

float cPuzzleStateReader::Float(float low, float high, wchar_t separator)
{
    if (!m_ok)
        return low;
    SkipBlanks();
    const std::string run = NumberRun();
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(run.data(), run.data() + run.size(), value);
    const std::size_t used = static_cast<std::size_t>(end - run.data());
    if (ec != std::errc() || run.empty() || used != run.size() || !(value >= low && value <= high) ||
        !CloseValue(used, separator)) {
        Fail();
        return low;
    }
    return value;
}

wchar_t cPuzzleStateReader::Char(const wchar_t* allowed)
{
    if (!m_ok)
        return 0;
    // wcschr also finds the terminating zero of its string, hence the extra test for a zero
    // character. Blanks are not skipped here.
    if (m_pos >= m_text.size() || !allowed || !std::wcschr(allowed, m_text[m_pos]) || m_text[m_pos] == 0) {
        Fail();
        return 0;
    }
    return m_text[m_pos++];
}

bool cPuzzleStateReader::AtEnd() const
{
    std::size_t i = m_pos;
    while (i < m_text.size() && IsBlank(m_text[i]))
        ++i;
    return i >= m_text.size();
}

bool cPuzzleStateReader::Finish() const
{
    return m_ok && AtEnd();
}
