#pragma once
#include "Engine/dev/core/cBinaryCipher.h"

#include <cstdio>
#include <vector>

// Buffers 16-bit units and writes them as UTF-16LE. Every Open starts with a byte-order
// mark, also in append mode, so an appended section carries its own mark.
class cFileWriter {
public:
    static constexpr char16_t kByteOrderMark = u'\xFEFF';

    // Who logs a failed open, write or close as an error: the writer itself, or an owner that
    // knows whether it is one (a save whose bytes the file holds already lost nothing).
    enum class eFailures { kLogged, kLeftToOwner };

    explicit cFileWriter(eFailures failures = eFailures::kLogged);
    ~cFileWriter();
    cFileWriter(const cFileWriter&) = delete;
    cFileWriter& operator=(const cFileWriter&) = delete;

    // Makes a new file at the given path (or, with append, extends the regular file there);
    // '\' counts as '/'. Never through a link, onto a FIFO or over anything that stands there
    // (the caller clears the name first). Nothing happens for a null path or while a file is
    // open; a failed open leaves the writer closed.
    void Open(const wchar_t* path, bool append, int cipherMode);
    bool IsOpen() const { return m_file != nullptr; }
    // Buffers one unit; dropped while no file is open.
    void Put(char16_t unit);
    // Writes the buffered units through to the file; false when no file is open or the
    // write fails.
    bool Flush();
    // Closes the file; units not yet flushed are dropped. False when the close failed (data
    // held back by the system could not be written).
    bool Close();
    // errno of the last open, write or close that failed; 0 when none has.
    int LastError() const { return m_error; }
    bool LogsFailures() const { return m_failures == eFailures::kLogged; }

    int GetBufferedCount() const { return static_cast<int>(m_buffer.size()); }

private:
    static constexpr size_t kInitialCapacity = 256;

    std::FILE* m_file = nullptr;
    std::vector<char16_t> m_buffer;
    cBinaryCipher m_cipher;
    int m_cipherMode = cBinaryCipher::kPlain;
    int m_error = 0;
    eFailures m_failures = eFailures::kLogged;
};
