#pragma once
#include "Engine/dev/core/cLogger.h"
#include "support/TempDir.h"

#include <string>

// Points the engine log at a file of its own for the life of the object and counts the
// error lines in it.
class ErrorLogCapture {
public:
    ErrorLogCapture()
        : m_previous(GetLogger().GetPath())
    {
        m_path = m_dir / "log.txt";
        GetLogger().SetPath(std::wstring(m_path.begin(), m_path.end()).c_str());
    }
    ~ErrorLogCapture() { GetLogger().SetPath(m_previous.c_str()); }
    ErrorLogCapture(const ErrorLogCapture&) = delete;
    ErrorLogCapture& operator=(const ErrorLogCapture&) = delete;

    std::string Text() const { return TempDir::Read(m_path); }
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
    std::wstring m_previous;
};
