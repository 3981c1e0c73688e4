#pragma once
#include <cstdint>
#include <string>

// Which file stood at a path when the game read it: the directory entry's device and inode
// (a symbolic link counts as itself, as a rename over it would replace it), and when it was
// made, since a file made after another was removed may get its inode. Where the file system
// keeps no birth time, the last change of the file's status stands in for it. A writer that
// holds a stamp puts its file only in place of that file, so a file the game never read
// (could not read, or refused) is never written over.
class cFileStamp {
public:
    // No file: a writer with it may only create.
    cFileStamp() = default;
    // What is at the path now; none when nothing is (or it cannot be examined).
    static cFileStamp Of(const std::wstring& path);
    static cFileStamp OfDiskPath(const std::string& path);
    // Something is at the path, whatever it is: a file, a folder, a dangling link.
    static bool IsTaken(const std::wstring& path);

    bool IsNone() const { return !m_valid; }
    bool operator==(const cFileStamp&) const = default;

private:
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
    int64_t m_madeSeconds = 0;
    uint32_t m_madeNanoseconds = 0;
    bool m_valid = false;
};
