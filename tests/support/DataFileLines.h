#pragma once
#include "platform/os/DataFile.h"
#include "platform/os/OggGate.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Keeps the lines about refused data files for the life of the object, in place of where they
// went before (the engine's log, say), which has them again afterwards.
class DataFileLines {
public:
    DataFileLines()
    {
        Take();
        m_previous = plat::SetDataFileLineSink(&Keep);
    }
    ~DataFileLines() { plat::SetDataFileLineSink(m_previous); }
    DataFileLines(const DataFileLines&) = delete;
    DataFileLines& operator=(const DataFileLines&) = delete;

    // The lines since the last call. What comes after is a new log: a file whose Ogg data was
    // said to end early is said again.
    std::vector<std::string> Take()
    {
        plat::OggGate::ForgetTold();
        std::lock_guard lock(Mutex());
        std::vector<std::string> lines;
        lines.swap(Lines());
        return lines;
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Keep(std::string_view line)
    {
        std::lock_guard lock(Mutex());
        Lines().emplace_back(line);
    }

    plat::DataFileLineSink m_previous = nullptr;
};
