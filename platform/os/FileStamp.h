#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Which file the game read at a path, so that a writer puts its file only in place of that
// one. A file is told by what every file system keeps while the game runs: its device and its
// bytes (size and digest), and when it was made where the file system records that, since a
// file made after another was removed may hold the same bytes. Inode numbers are not used: FAT,
// exFAT and some FUSE drivers and shares make them up anew whenever the kernel forgets a file.
// So a chmod, a touch, an extended attribute or a new hard link leave a file the game's own;
// another file put in its place, or its bytes changed by another program, do not (and one that
// happens to hold the very bytes loses nothing).
namespace plat {

class FileStamp {
public:
    // No file: a writer with it may only create.
    FileStamp() = default;
    // The file open on fd, of which a reader took every byte (bytes): taken from the
    // descriptor, so that a file put at the path meanwhile is not mistaken for it.
    static FileStamp OfOpenFile(int fd, std::span<const uint8_t> bytes);
    // The same, its bytes read from fd when they are needed (fd open for reading).
    static FileStamp OfDescriptor(int fd);
    // What stands at the path now, as a reader opening it would find it (a link followed):
    // none when nothing is there; something that matches no read when what is there cannot
    // be read as a file (a folder, a FIFO, a dangling link, another user's file).
    static FileStamp OfDiskPath(const std::string& path);
    static FileStamp Of(const std::wstring& path);
    // The file at the path (a link followed) when it holds exactly bytes, stamped from the
    // descriptor that read them; none otherwise (nothing there, another size or other bytes,
    // no regular file, over a text's bound).
    static FileStamp OfFileHolding(const std::string& path, std::span<const uint8_t> bytes);
    // Something is at the path, whatever it is: a file, a folder, a dangling link.
    static bool IsTaken(const std::wstring& path);

    bool IsNone() const { return m_kind == eKind::kNone; }
    // The same file: never true of what cannot be read. Two stamps of nothing are the same.
    bool operator==(const FileStamp& other) const;

private:
    enum class eKind { kNone, kFile, kUnreadable };
    static FileStamp Make(int fd, const uint8_t* bytes, size_t count, bool readWhenNeeded);

    eKind m_kind = eKind::kNone;
    uint64_t m_device = 0;
    bool m_hasBirth = false;
    int64_t m_birthSeconds = 0;
    uint32_t m_birthNanoseconds = 0;
    uint64_t m_size = 0;
    uint64_t m_digest = 0;
};

} // namespace plat
