/*
 * Appends log lines to a file that is opened and closed for each write. A Log call fills the
 * shared m_line under the mutex and passes it to Offer, which adds it to the open block or asks
 * the repeat filter; WriteLine then applies the byte cap, and Append writes or holds the result.
 * The logger is also the filter's sink, so repeat counts pass through the same cap. Error reports
 * are logged as blocks, so a report and its events stay together.
 */
#include "Engine/dev/core/cLogger.h"

#include "platform/os/Clock.h"
#include "platform/os/DataFile.h"
#include "platform/os/FileOps.h"
#include "platform/os/TextConv.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr size_t kMaxPathLength = 511;
void (*g_lastFrameEventDump)() = nullptr;
void (*g_errorLineObserver)(const char*, int) = nullptr;

// 8-bit text: characters above 255 do not survive.
void AppendWide(std::string& out, const wchar_t* text)
{
    if (!text)
        return;
    for (const wchar_t* p = text; *p; ++p)
        out += static_cast<unsigned>(*p) <= 0xFF ? static_cast<char>(*p) : '?';
}

void AppendNarrow(std::string& out, const char* text)
{
    if (text)
        out += text;
}

void AppendInt(std::string& out, int value)
{
    // The longest int, -2147483648, takes 11 characters, so to_chars cannot run out of room.
    char digits[16];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

int64_t Microseconds()
{
    const int64_t counter = plat::ClockCounter();
    const int64_t frequency = plat::ClockFrequency();
    // Whole seconds and the remainder are scaled apart, because counter * 1'000'000 could
    // overflow. Counter 25 at frequency 10 gives 2'000'000 + 500'000.
    return counter / frequency * 1'000'000 + counter % frequency * 1'000'000 / frequency;
}

std::string CapLine(size_t capBytes)
{
    return "Log: this run's log has reached its cap of " + std::to_string(capBytes)
        + " bytes; nothing more is written until the game starts again";
}

} // namespace

cLogger::cLogger()
    : m_path(L"VORTAENGINE-LOG.txt")
    , m_pathBytes(plat::WideToUtf8(m_path))
    , m_capLine(CapLine(m_capBytes))
{
}

cLogger::cLogger(const cLogger& other)
{
    *this = other;
}

cLogger& cLogger::operator=(const cLogger& other)
{
    if (this == &other)
        return *this;
    // Takes both mutexes without risk of deadlock when two threads assign in opposite directions.
    // A block being gathered is not copied.
    std::scoped_lock lock(m_mutex, other.m_mutex);
    m_enabled = other.m_enabled;
    m_holding = other.m_holding;
    m_everyLine = other.m_everyLine;
    m_held = other.m_held;
    m_path = other.m_path;
    m_pathBytes = other.m_pathBytes;
    m_repeats = other.m_repeats;
    m_capBytes = other.m_capBytes;
    m_capLine = other.m_capLine;
    m_written = other.m_written;
    m_capped = other.m_capped;
    return *this;
}

void cLogger::SetPath(const wchar_t* path)
{
    std::lock_guard lock(m_mutex);
    // The counts belong to the file their lines went to; the new one starts afresh.
    m_repeats.Flush(*this);
    m_path = path ? path : L"";
    if (m_path.size() > kMaxPathLength)
        m_path.resize(kMaxPathLength);
    m_pathBytes = plat::WideToUtf8(m_path);
}

void cLogger::Disable()
{
    std::lock_guard lock(m_mutex);
    m_enabled = false;
}

bool cLogger::IsEnabled() const
{
    std::lock_guard lock(m_mutex);
    return m_enabled;
}

void cLogger::HoldLines()
{
    std::lock_guard lock(m_mutex);
    m_holding = true;
}

void cLogger::ReleaseHeldLines()
{
    std::lock_guard lock(m_mutex);
    // Must be cleared before the loop, or Append would put the lines back into m_held. They skip
    // WriteLine because their bytes were counted when they were held. With the log disabled they
    // are dropped.
    m_holding = false;
    std::vector<std::string> held;
    held.swap(m_held);
    if (m_enabled)
        for (const std::string& line : held)
            Append(line);
}

void cLogger::Flush()
{
    std::lock_guard lock(m_mutex);
    m_repeats.Flush(*this);
}

void cLogger::WriteEveryLine()
{
    std::lock_guard lock(m_mutex);
    // Later lines bypass the filter, so counts still waiting are written now. From here on the
    // byte cap is not applied either.
    m_repeats.Flush(*this);
    m_everyLine = true;
}

void cLogger::SetLimits(const cLogRepeats::sRule& rule, size_t capBytes)
{
    std::lock_guard lock(m_mutex);
    // Replacing the filter would lose its waiting counts. m_written and m_capped stay as they are:
    // the new cap includes bytes already written, and a log that has stopped stays stopped.
    m_repeats.Flush(*this);
    m_repeats = cLogRepeats(rule);
    m_capBytes = capBytes;
    m_capLine = CapLine(capBytes);
}

void cLogger::BeginBlock()
{
    // Stays locked until the matching EndBlock on the same thread, so no other thread's line gets
    // into the block. The Log calls in between lock it again, which needs a recursive mutex.
    m_mutex.lock();
    if (m_blockDepth++ == 0) {
        m_block.clear();
        m_blockLines = 0;
    }
}

void cLogger::EndBlock()
{
    // Takes over the lock left by BeginBlock, so every return below releases one level of it.
    std::lock_guard lock(m_mutex, std::adopt_lock);
    // Only the outermost end writes; lines of nested blocks have joined the same text.
    if (--m_blockDepth > 0 || m_blockLines == 0 || !m_enabled)
        return;
    if (!m_everyLine) {
        if (!m_repeats.Offer(cLogRepeats::sBlock{m_block, m_blockFirstLine, m_blockLines}, Microseconds(), *this))
            return;
        // What was counted before the block came before it.
        m_repeats.WritePending(*this);
    }
    // Passed on as one piece, so the cap lets the whole block through or none of it.
    WriteLine(m_block);
}

// With m_mutex held and m_line filled.
void cLogger::Offer()
{
    if (!m_enabled)
        return;
    if (m_blockDepth > 0) {
        // Lines "ab" and "c" become "ab\r\nc" with m_blockFirstLine 2; Append adds the last line
        // end.
        if (m_blockLines++ == 0)
            m_blockFirstLine = m_line.size();
        else
            m_block += "\r\n";
        m_block += m_line;
        return;
    }
    // Counts that fall due reach the file from inside this call, ahead of the line itself.
    if (!m_everyLine && !m_repeats.Offer(m_line, Microseconds(), *this))
        return;
    WriteLine(m_line);
}

void cLogger::WriteLine(std::string_view line)
{
    if (!m_enabled || m_capped)
        return;
    // The 2 is the CR LF that Append adds. With a cap of 1000 and a cap line of 100 bytes, a
    // 50-byte line passes only while m_written is at most 846. A cap of 0 means no limit.
    const size_t bytes = line.size() + 2;
    // Room is kept for the line that says the log stops.
    if (!m_everyLine && m_capBytes > 0 && m_written + bytes + m_capLine.size() + 2 > m_capBytes) {
        m_capped = true;
        Append(m_capLine);
        return;
    }
    m_written += bytes;
    Append(line);
}

void cLogger::Append(std::string_view line)
{
    if (m_holding) {
        m_held.emplace_back(line);
        return;
    }
    const int fd = plat::OpenToAppend(m_pathBytes);
    if (fd < 0)
        return;
    m_out.assign(line);
    m_out += "\r\n";
    for (size_t done = 0; done < m_out.size();) {
        // write may take only part of the data, so the loop goes on from done; an interrupted call
        // is repeated, and any other failure gives up the rest of the line.
        const ssize_t put = ::write(fd, m_out.data() + done, m_out.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        done += static_cast<size_t>(put);
    }
    ::close(fd);
}

void cLogger::Log(const wchar_t* text)
{
    std::lock_guard lock(m_mutex);
    m_line.clear();
    AppendWide(m_line, text);
    Offer();
}

void cLogger::Log(const char* text)
{
    std::lock_guard lock(m_mutex);
    m_line.clear();
    AppendNarrow(m_line, text);
    Offer();
}

// Label "score" with 7 gives "score=7"; a null label gives "=7".
void cLogger::LogInt(const wchar_t* label, int value)
{
    std::lock_guard lock(m_mutex);
    m_line.clear();
    AppendWide(m_line, label);
    m_line += '=';
    AppendInt(m_line, value);
    Offer();
}

void cLogger::LogInt(const char* label, int value)
{
    std::lock_guard lock(m_mutex);
    m_line.clear();
    AppendNarrow(m_line, label);
    m_line += '=';
    AppendInt(m_line, value);
    Offer();
}

void cLogger::LogText(const wchar_t* label, const wchar_t* text)
{
    std::lock_guard lock(m_mutex);
    m_line.clear();
    AppendWide(m_line, label);
    m_line += '=';
    AppendWide(m_line, text);
    Offer();
}

void cLogger::LogText(const char* label, const char* text)
{
    std::lock_guard lock(m_mutex);
    m_line.clear();
    AppendNarrow(m_line, label);
    m_line += '=';
    AppendNarrow(m_line, text);
    Offer();
}

cLogger& GetLogger()
{
    static cLogger logger;
    // The platform's lines about refused data files belong in this log.
    static const bool dataFileLines = [] {
        // The view need not end in a zero, which Log relies on, hence the string copy.
        plat::SetDataFileLineSink([](std::string_view line) { GetLogger().Log(std::string(line).c_str()); });
        return true;
    }();
    (void)dataFileLines;
    // Counts still waiting when the program ends are written before the log goes.
    static const struct sFlushAtExit {
        // Function statics are destroyed in reverse order of construction, so this one, built
        // after logger, runs while logger still exists.
        ~sFlushAtExit() { logger.Flush(); }
    } flushAtExit;
    return logger;
}

namespace {

// The report, and with it the frame's events when asked, as one block; the observer hears of it
// once it is logged.
void Report(const char* source, int line, bool withEvents)
{
    if (!source)
        source = "";
    {
        // The inner scope ends the block before the observer is called, so the observer does not
        // run inside it.
        const cLogger::cBlock block(GetLogger());
        char buffer[256];
        // A long source name is cut to fit the buffer, and the line number at the end goes first.
        std::snprintf(buffer, sizeof buffer, "--->Error in file: %s, on line:%i", source, line);
        GetLogger().Log(buffer);
        if (withEvents && g_lastFrameEventDump)
            g_lastFrameEventDump();
    }
    if (g_errorLineObserver)
        g_errorLineObserver(source, line);
}

} // namespace

void ReportErrorLine(const char* source, int line)
{
    Report(source, line, false);
}

void SetErrorLineObserver(void (*observer)(const char* source, int line))
{
    g_errorLineObserver = observer;
}

void ReportErrorLineAndEvents(const char* source, int line)
{
    Report(source, line, true);
}

// Null removes the dump; reports then carry just their error line.
void SetLastFrameEventDump(void (*dump)())
{
    g_lastFrameEventDump = dump;
}
