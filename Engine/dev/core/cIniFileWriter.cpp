/*
 * Turns keys and values into key=value lines and hands them unit by unit to the file writer.
 * Numbers are formatted and strings quoted first, then both go through Write, which flushes after
 * every line. The formatting functions share FormatInto, which runs under a per-thread C locale.
 */
#include "Engine/dev/core/cIniFileWriter.h"

#include "Engine/dev/core/Utf16Text.h"
#include "Engine/dev/core/cLogger.h"

#include <cstdarg>
#include <cwchar>
#include <locale.h>
#include <vector>

namespace {

// The longest text one format call may produce; past that it is a runaway format.
constexpr size_t kMaxFormatted = size_t{1} << 20;

// Switches this thread to the C locale for as long as it lives.
class CLocaleScope {
public:
    CLocaleScope()
    {
        // Created once and kept for the whole run. If it could not be created, m_previous stays
        // null and neither end of the scope changes the locale.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        if (cLocale)
            m_previous = uselocale(cLocale);
    }
    ~CLocaleScope()
    {
        if (m_previous)
            uselocale(m_previous);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous = static_cast<locale_t>(0);
};

bool FormatInto(std::wstring& out, const wchar_t* format, va_list args)
{
    out.clear();
    if (!format)
        return false;
    CLocaleScope cLocale;
    std::vector<wchar_t> buffer(128);
    for (;;) {
        // vswprintf uses up the va_list it is given, so each attempt needs a fresh copy of args.
        va_list copy;
        va_copy(copy, args);
        int written = std::vswprintf(buffer.data(), buffer.size(), format, copy);
        va_end(copy);
        if (written >= 0) {
            out.assign(buffer.data(), static_cast<size_t>(written));
            return true;
        }
        // glibc answers -1 both for "too small" and for a bad format; grow until the limit.
        if (buffer.size() >= kMaxFormatted)
            return false;
        // Doubling goes from 128 to 1048576 units, so a bad format is given up after 14 attempts.
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

std::wstring FormatWideString(const wchar_t* format, ...)
{
    std::wstring out;
    va_list args;
    va_start(args, format);
    bool ok = FormatInto(out, format, args);
    va_end(args);
    if (!ok)
        ReportErrorLine("cIniFileWriter", __LINE__);
    return out;
}

int FormatString(wchar_t* buffer, size_t count, const wchar_t* format, ...)
{
    if (!buffer || count == 0)
        return -1;
    std::wstring out;
    va_list args;
    va_start(args, format);
    bool ok = FormatInto(out, format, args);
    va_end(args);
    // The terminator needs a place too: with count 4, "abc" fits and returns 3, while "abcd" is
    // cut to "abc" and returns -1.
    if (ok && out.size() < count) {
        std::wmemcpy(buffer, out.c_str(), out.size() + 1);
        return static_cast<int>(out.size());
    }
    // After a failed format out is empty, so the caller gets an empty, terminated string.
    size_t kept = out.size() < count ? out.size() : count - 1;
    std::wmemcpy(buffer, out.data(), kept);
    buffer[kept] = L'\0';
    ReportErrorLine("cIniFileWriter", __LINE__);
    return -1;
}

void cIniFileWriter::Open(const wchar_t* path, bool append, int cipherMode)
{
    m_writer.Open(path, append, cipherMode);
}

bool cIniFileWriter::Write(const wchar_t* key, const wchar_t* text)
{
    if (!key || !text || !m_writer.IsOpen())
        return false;
    for (char16_t unit : Line(key, text))
        m_writer.Put(unit);
    if (!m_writer.Flush()) {
        // With failures left to the owner, the false result is the only sign from here.
        if (m_writer.LogsFailures())
            ReportErrorLine("cIniFileWriter", __LINE__);
        return false;
    }
    return true;
}

std::u16string cIniFileWriter::Line(std::wstring_view key, std::wstring_view text)
{
    std::u16string line = WideToUtf16(key);
    line += u'=';
    line += WideToUtf16(text);
    line += u'\n';
    return line;
}

bool cIniFileWriter::WriteFloat(const wchar_t* key, double value)
{
    return Write(key, FormatWideString(L"%.3f", value).c_str());
}

bool cIniFileWriter::WriteInt(const wchar_t* key, int value)
{
    return Write(key, FormatWideString(L"%i", value).c_str());
}

bool cIniFileWriter::WriteString(const wchar_t* key, const wchar_t* text)
{
    // Checked here because a null must not be appended to a wstring, and Write would see only the
    // quoted text.
    if (!text)
        return false;
    std::wstring quoted = L"\"";
    quoted += text;
    quoted += L'"';
    return Write(key, quoted.c_str());
}

bool cIniFileWriter::Close()
{
    return m_writer.Close();
}
