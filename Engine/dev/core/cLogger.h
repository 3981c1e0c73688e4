#pragma once
#include "Engine/dev/core/cLogRepeats.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The engine's one text log. Every line opens the file for appending and closes it again, so
// the log is complete up to the last line even when the process dies.
//
// Data that goes wrong at every frame must not fill the disk: a line that repeats is written
// once and then counted (cLogRepeats, timed by the engine's clock), and a run writes at most
// kCapBytes, the last of them a line that says the log stops there. Any thread may log.
//
// Lines that belong together (a report and the frame's events, the adapter log) are logged
// inside a cBlock: they reach the file as one piece, whole and uninterrupted by other threads,
// and the repeat rule counts the block only as a whole. The counts waiting go out before a
// block is written, so the log keeps its order and a crash after a report loses none of them.
class cLogger : private cLogRepeats::iSink {
public:
    // Holds the logger's lines for its life and writes them as one block when it ends. Blocks
    // opened inside it join it. Other threads' lines wait until it ends.
    class cBlock {
    public:
        explicit cBlock(cLogger& logger)
            : m_logger(logger)
        {
            m_logger.BeginBlock();
        }
        ~cBlock() { m_logger.EndBlock(); }
        cBlock(const cBlock&) = delete;
        cBlock& operator=(const cBlock&) = delete;

    private:
        cLogger& m_logger;
    };

    // Ten times what a whole play of the greybox game writes.
    static constexpr size_t kCapBytes = 8u << 20;

    cLogger();
    cLogger(const cLogger& other);
    cLogger& operator=(const cLogger& other);
    ~cLogger() = default;

    // Writes the counts waiting to the old path first.
    void SetPath(const wchar_t* path);
    const std::wstring& GetPath() const { return m_path; }
    // Clears the enabled flag for good.
    void Disable();
    bool IsEnabled() const;
    // Keeps the lines from now on instead of writing them, until ReleaseHeldLines: start-up
    // reads files before it knows where the log goes.
    void HoldLines();
    // Writes the kept lines to the path now set (none when disabled), then writes on as usual.
    void ReleaseHeldLines();

    void Log(const wchar_t* text);
    void Log(const char* text);
    void LogInt(const wchar_t* label, int value);
    void LogInt(const char* label, int value);
    void LogText(const wchar_t* label, const wchar_t* text);
    void LogText(const char* label, const char* text);

    // Writes the counts of repeats not yet written (the game's end does it too).
    void Flush();
    // Every line written as it comes and no cap (tests that count what their code logs).
    void WriteEveryLine();
    // The repeat rule and the cap in place of the defaults (0: no cap).
    void SetLimits(const cLogRepeats::sRule& rule, size_t capBytes);

private:
    void BeginBlock();
    void EndBlock();
    void Offer();
    void WriteLine(std::string_view line) override;
    void Append(std::string_view line);

    // Recursive: an open block holds it, and its lines take it again.
    mutable std::recursive_mutex m_mutex;
    bool m_enabled = true;
    bool m_holding = false;
    bool m_everyLine = false;
    std::vector<std::string> m_held;
    std::wstring m_path;
    std::string m_pathBytes;
    // The line being logged, as written: one byte a character.
    std::string m_line;
    // Line and line end, handed to the file in one write.
    std::string m_out;
    // The open block's lines, joined by line ends.
    std::string m_block;
    size_t m_blockFirstLine = 0;
    int m_blockLines = 0;
    int m_blockDepth = 0;
    cLogRepeats m_repeats;
    size_t m_capBytes = kCapBytes;
    std::string m_capLine;
    size_t m_written = 0;
    bool m_capped = false;
};

cLogger& GetLogger();

// "--->Error in file: <source>, on line:<line>": the source's name and a number fixed per
// report site, so that the pair identifies the place that met the bad input.
void ReportErrorLine(const char* source, int line);
// Told of every report after it is logged (the soak watches them); null: nobody.
void SetErrorLineObserver(void (*observer)(const char* source, int line));
// As above, then the last frame's event log (when the event queue has installed its dump), all
// of it one block.
void ReportErrorLineAndEvents(const char* source, int line);
// The event queue installs the function that writes the last frame's events to the log.
void SetLastFrameEventDump(void (*dump)());
