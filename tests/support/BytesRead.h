#pragma once
#include <fstream>
#include <string>

// What a process has read so far, in bytes: every read and pread, from a file, the cache or a
// pipe (its rchar). process: "self" or a process id. -1 when it cannot be had.
inline long long BytesRead(const std::string& process = "self")
{
    std::ifstream io("/proc/" + process + "/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}
