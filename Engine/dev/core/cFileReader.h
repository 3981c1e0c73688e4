#pragma once
#include "Engine/dev/core/cBinaryCipher.h"
#include "platform/os/FileStamp.h"

#include <cstddef>
#include <vector>

// Loads a whole UTF-16LE text file into memory as 16-bit units. A leading byte-order mark
// becomes a line feed and every carriage return becomes a line feed, so readers only ever
// see '\n' line ends (a CR LF file therefore has two line feeds per line end).
class cFileReader {
public:
    // Paths may use '\' or '/' and any letter case; they are resolved against the disk.
    bool Load(const wchar_t* path, int cipherMode);
    // The file exists and opens for reading.
    static bool Exists(const wchar_t* path);

    bool HasMore() const { return !m_data.empty() && m_position < Count(); }
    // Moves the read position, kept inside 0..count.
    void Seek(int position);
    void Release();

    // The unit at the read position, which then advances; 0 when nothing is left.
    char16_t ReadUnit() { return HasMore() ? m_data[static_cast<std::size_t>(m_position++)] : u'\0'; }

    const char16_t* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    int GetCount() const { return Count(); }
    int GetPosition() const { return m_position; }
    int GetCipherMode() const { return m_cipherMode; }
    // The file the last Load read, as it was when read; none when nothing was.
    const plat::FileStamp& Stamp() const { return m_stamp; }

private:
    int Count() const { return static_cast<int>(m_data.size()); }

    std::vector<char16_t> m_data;
    int m_position = 0;
    cBinaryCipher m_cipher;
    int m_cipherMode = cBinaryCipher::kPlain;
    plat::FileStamp m_stamp;
};
