#pragma once
#include "Engine/dev/core/cFileWriter.h"

#include <cstddef>
#include <string>
#include <string_view>

// Writes key=value lines, each flushed to the file as soon as it is written.
class cIniFileWriter {
public:
    explicit cIniFileWriter(cFileWriter::eFailures failures = cFileWriter::eFailures::kLogged)
        : m_writer(failures)
    {
    }
    void Open(const wchar_t* path, bool append, int cipherMode);
    bool IsOpen() const { return m_writer.IsOpen(); }
    // False for a null key or text, with no open file, or when the line could not be written.
    bool Write(const wchar_t* key, const wchar_t* text);
    // "%.3f" in the C locale: 0.5 is written 0.500 whatever the process locale.
    bool WriteFloat(const wchar_t* key, double value);
    bool WriteInt(const wchar_t* key, int value);
    // The text inside double quotes; the reader hands the quotes back as part of the value.
    bool WriteString(const wchar_t* key, const wchar_t* text);
    // False when the close failed.
    bool Close();
    // The units one line is written as: "key=text\n".
    static std::u16string Line(std::wstring_view key, std::wstring_view text);
    int LastError() const { return m_writer.LastError(); }

private:
    cFileWriter m_writer;
};

// swprintf-style formatting that always uses the C locale (decimal point '.'), whatever
// the process locale is. Wide strings are %ls. The result is cut to fit count units
// including the terminating zero; returns the units written, or -1 when the text was cut
// or the format failed (reported).
int FormatString(wchar_t* buffer, size_t count, const wchar_t* format, ...);
// The same into a string that grows to fit.
std::wstring FormatWideString(const wchar_t* format, ...);
