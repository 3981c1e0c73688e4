#pragma once
#include <fstream>
#include <string>

// A figure of a process's I/O accounting (/proc/PID/io): -1 when it cannot be had.
inline long long ProcessIo(const std::string& figure, const std::string& process = "self")
{
    std::ifstream io("/proc/" + process + "/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == figure)
            return value;
    return -1;
}

// The read calls a process has made so far (read, pread and the like): its syscr.
inline long long ReadCalls(const std::string& process = "self")
{
    return ProcessIo("syscr:", process);
}

// What a process has read so far, in bytes: every read and pread, from a file, the cache or a
// pipe (its rchar). process: "self" or a process id. -1 when it cannot be had.
inline long long BytesRead(const std::string& process = "self")
{
    return ProcessIo("rchar:", process);
}
