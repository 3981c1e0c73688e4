#pragma once
#include <string>
#include <vector>

// The engine's one text log. Every line opens the file for appending and closes it again, so
// the log is complete up to the last line even when the process dies.
class cLogger {
public:
    cLogger();

    void SetPath(const wchar_t* path);
    const std::wstring& GetPath() const { return m_path; }
    // Clears the enabled flag for good.
    void Disable() { m_enabled = false; }
    bool IsEnabled() const { return m_enabled; }
    // Keeps the lines from now on instead of writing them, until ReleaseHeldLines: start-up
    // reads files before it knows where the log goes.
    void HoldLines() { m_holding = true; }
    // Writes the kept lines to the path now set (none when disabled), then writes on as usual.
    void ReleaseHeldLines();

    void Log(const wchar_t* text);
    void Log(const char* text);
    void LogInt(const wchar_t* label, int value);
    void LogInt(const char* label, int value);
    void LogText(const wchar_t* label, const wchar_t* text);
    void LogText(const char* label, const char* text);

private:
    void WriteLine(const std::wstring& line);

    bool m_enabled = true;
    bool m_holding = false;
    std::vector<std::wstring> m_held;
    std::wstring m_path;
};

cLogger& GetLogger();

// "--->Error in file: <source>, on line:<line>": the source's name and a number fixed per
// report site, so that the pair identifies the place that met the bad input.
void ReportErrorLine(const char* source, int line);
// Told of every report after it is logged (the soak watches them); null: nobody.
void SetErrorLineObserver(void (*observer)(const char* source, int line));
// As above, then the last frame's event log (when the event queue has installed its dump).
void ReportErrorLineAndEvents(const char* source, int line);
// The event queue installs the function that writes the last frame's events to the log.
void SetLastFrameEventDump(void (*dump)());
