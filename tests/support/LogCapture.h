#pragma once
#include "Engine/dev/core/cLogger.h"
#include "support/TempDir.h"

#include <string>

// Points the engine log, enabled, at a file of its own for the life of the object; the logger
// is then put back as it was. Every line reaches the file, repeats too, so that a test counts
// what its code logs whatever the clock says; or, asked for, the game's repeat rule holds, on
// the engine's clock.
class LogCapture {
public:
    enum class eRepeats { kEveryLine, kCounted };

    explicit LogCapture(eRepeats repeats = eRepeats::kEveryLine)
        : m_previous(GetLogger())
    {
        m_path = m_dir / "log.txt";
        GetLogger() = cLogger();
        if (repeats == eRepeats::kEveryLine)
            GetLogger().WriteEveryLine();
        GetLogger().SetPath(std::wstring(m_path.begin(), m_path.end()).c_str());
    }
    ~LogCapture() { GetLogger() = m_previous; }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string Text() const { return TempDir::Read(m_path); }
    bool Contains(const std::string& line) const { return Text().find(line + "\r\n") != std::string::npos; }
    // The error lines that name the source.
    int ErrorsFrom(const std::string& source) const
    {
        std::string needle = "--->Error in file: " + source + ",";
        std::string text = Text();
        int n = 0;
        for (size_t pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + 1))
            ++n;
        return n;
    }

private:
    TempDir m_dir;
    std::string m_path;
    cLogger m_previous;
};
