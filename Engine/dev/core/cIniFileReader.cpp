#include "Engine/dev/core/cIniFileReader.h"

#include "Engine/dev/core/Utf16Text.h"
#include "Engine/dev/core/cLogger.h"

bool cIniFileReader::Open(const wchar_t* path, int cipherMode)
{
    return m_reader.Load(path, cipherMode);
}

void cIniFileReader::Rewind()
{
    m_reader.Seek(0);
}

void cIniFileReader::AppendToToken(char16_t unit)
{
    if (m_tokenCut)
        return;
    if (static_cast<int>(m_token.size()) < kMaxUnits) {
        m_token += unit;
        return;
    }
    // Reported once per token, not once per unit past the limit.
    ReportErrorLine("cIniFileReader", __LINE__);
    m_tokenCut = true;
    // Do not leave half of a surrogate pair at the cut.
    if (m_token.back() >= 0xD800 && m_token.back() <= 0xDBFF)
        m_token.pop_back();
}

std::wstring cIniFileReader::TakeToken()
{
    std::wstring text = Utf16ToWide(m_token);
    m_token.clear();
    m_tokenCut = false;
    return text;
}

cIniFileReader* cIniFileReader::NextLine()
{
    m_token.clear();
    m_tokenCut = false;
    m_key.clear();
    m_value.clear();
    if (!m_reader.HasMore())
        return nullptr;

    while (m_reader.HasMore()) {
        char16_t unit = m_reader.ReadUnit();
        if (unit == u'=') {
            // The last '=' of a line wins: "a=b=c" is key b, value c.
            if (!m_token.empty())
                m_key = TakeToken();
        } else if (unit == u'\n') {
            // A blank line, or a line ending in '=', ends nothing: the next line goes on.
            if (!m_token.empty()) {
                m_value = TakeToken();
                return this;
            }
        } else {
            AppendToToken(unit);
        }
    }
    if (!m_token.empty())
        m_value = TakeToken();
    return this;
}
