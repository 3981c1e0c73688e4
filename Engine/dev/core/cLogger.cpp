#include "Engine/dev/core/cLogger.h"

#include "platform/os/TextConv.h"

#include <cstdio>

namespace {

constexpr size_t kMaxPathLength = 511;
void (*g_lastFrameEventDump)() = nullptr;
void (*g_errorLineObserver)(const char*, int) = nullptr;

std::wstring Widen(const char* text)
{
    std::wstring out;
    if (!text)
        return out;
    for (const char* p = text; *p; ++p)
        out += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return out;
}

} // namespace

cLogger::cLogger()
    : m_path(L"VORTAENGINE-LOG.txt")
{
}

void cLogger::SetPath(const wchar_t* path)
{
    m_path = path ? path : L"";
    if (m_path.size() > kMaxPathLength)
        m_path.resize(kMaxPathLength);
}

void cLogger::ReleaseHeldLines()
{
    m_holding = false;
    std::vector<std::wstring> held;
    held.swap(m_held);
    for (const std::wstring& line : held)
        WriteLine(line);
}

void cLogger::WriteLine(const std::wstring& line)
{
    if (!m_enabled)
        return;
    if (m_holding) {
        m_held.push_back(line);
        return;
    }
    FILE* f = std::fopen(plat::WideToUtf8(m_path).c_str(), "ab");
    if (!f)
        return;
    // 8-bit text: characters above 255 do not survive.
    std::string bytes;
    bytes.reserve(line.size() + 2);
    for (wchar_t c : line)
        bytes += static_cast<unsigned>(c) <= 0xFF ? static_cast<char>(c) : '?';
    bytes += "\r\n";
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void cLogger::Log(const wchar_t* text)
{
    WriteLine(text ? text : L"");
}

void cLogger::Log(const char* text)
{
    WriteLine(Widen(text));
}

void cLogger::LogInt(const wchar_t* label, int value)
{
    WriteLine(std::wstring(label ? label : L"") + L"=" + std::to_wstring(value));
}

void cLogger::LogInt(const char* label, int value)
{
    LogInt(Widen(label).c_str(), value);
}

void cLogger::LogText(const wchar_t* label, const wchar_t* text)
{
    WriteLine(std::wstring(label ? label : L"") + L"=" + (text ? text : L""));
}

void cLogger::LogText(const char* label, const char* text)
{
    LogText(Widen(label).c_str(), Widen(text).c_str());
}

cLogger& GetLogger()
{
    static cLogger logger;
    return logger;
}

void ReportErrorLine(const char* source, int line)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "--->Error in file: %s, on line:%i", source ? source : "", line);
    GetLogger().Log(buffer);
    if (g_errorLineObserver)
        g_errorLineObserver(source ? source : "", line);
}

void SetErrorLineObserver(void (*observer)(const char* source, int line))
{
    g_errorLineObserver = observer;
}

void ReportErrorLineAndEvents(const char* source, int line)
{
    ReportErrorLine(source, line);
    if (g_lastFrameEventDump)
        g_lastFrameEventDump();
}

void SetLastFrameEventDump(void (*dump)())
{
    g_lastFrameEventDump = dump;
}
