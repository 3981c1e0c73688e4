#pragma once
#include "Engine/dev/core/cFileReader.h"

#include <string>

// Walks a UTF-16 file of key=value lines, one result per NextLine. No sections, comments,
// quoting or escapes: the value is whatever follows the last '=' of a line.
class cIniFileReader {
public:
    // Keys and values hold at most this many UTF-16 units; longer ones are cut.
    static constexpr int kMaxUnits = 4095;

    bool Open(const wchar_t* path, int cipherMode);
    // This reader with the next key and value, or null when the data is used up. A file
    // that ends in line feeds not taken by a result (a blank last line, CR LF line ends, a
    // file of only a byte-order mark) gives one last result with empty key and value.
    cIniFileReader* NextLine();
    void Rewind();
    // The file Open read, as it was when read.
    const plat::FileStamp& Stamp() const { return m_reader.Stamp(); }

    // Valid until the next NextLine.
    const std::wstring& GetKey() const { return m_key; }
    const std::wstring& GetValue() const { return m_value; }

private:
    void AppendToToken(char16_t unit);
    std::wstring TakeToken();

    cFileReader m_reader;
    std::u16string m_token;
    bool m_tokenCut = false;
    std::wstring m_key;
    std::wstring m_value;
};
