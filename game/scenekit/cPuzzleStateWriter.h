#pragma once
#include <string>

// Writes a puzzle-state text: numbers, each closed by its separator, always with '.' as the
// decimal point whatever the process locale (a profile written under one locale is read under
// another).
class cPuzzleStateWriter {
public:
    cPuzzleStateWriter& Int(int value, wchar_t separator);
    // Fixed notation with the decimals ("%.4f").
    cPuzzleStateWriter& Float(float value, int decimals, wchar_t separator);
    cPuzzleStateWriter& Char(wchar_t c);
    cPuzzleStateWriter& Text(const wchar_t* text);

    const std::wstring& Get() const { return m_text; }
    void Clear() { m_text.clear(); }

private:
    std::wstring m_text;
};
