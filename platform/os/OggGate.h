#pragma once
#include "platform/os/OggStreamRule.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Where a file's Ogg data may be read, learnt as it is read. Every byte before the checked
// frontier belongs to whole pages whose capture pattern, checksum and stream rule
// (OggStreamRule) hold; a read past the frontier first checks the pages up to it, from the bytes
// it reads anyway. At the first page that fails the data ends there: nothing past it is read
// again, by this reader or any later one of the same stream, and one line names the file. A
// music track or a video may carry gigabytes of zeros, junk or broken pages; libvorbisfile looks
// for the last page backwards from the end, the video counts its frames from there: the end is
// found when first asked, by a bounded look back from the file's end, and those bytes alone may
// be read ahead of the frontier.
//
// A stream keeps its gate for all its plays, so nothing is searched twice. Readers of one
// stream may use it from several threads (a play opening while the last one is mixed).
namespace plat {

class OggGate {
public:
    // Reads up to bytes at offset: the count read, below 0 on an error.
    using ReadAt = std::function<long(int64_t offset, void* buffer, size_t bytes)>;

    // What one read of the data takes: a play reads a few of these a second.
    static constexpr size_t kChunkBytes = 64 * 1024;
    // How far back from the end the last page is looked for. A page is at most 64 KiB, so the
    // first look finds the last page of a file that ends with one, the second one behind some
    // junk.
    static constexpr int64_t kFirstLook = 64 * 1024;
    static constexpr int64_t kTailLook = 256 * 1024;

    // The bytes a reader read last: [at, at + got), of which [at, served) may be handed on.
    struct Chunk {
        std::vector<unsigned char> bytes = std::vector<unsigned char>(kChunkBytes);
        int64_t at = 0;
        size_t got = 0;
        int64_t served = 0;
        bool Holds(int64_t pos) const { return pos >= at && pos < served; }
    };

    // name: the file, for the line. size: its size.
    OggGate(std::string name, int64_t size);

    int64_t Size() const { return m_size; }
    // The end when it is known already; -1 when it is not.
    int64_t KnownEnd() const;
    // Fills chunk with bytes from pos on that may be read; false when none may.
    bool Fill(const ReadAt& read, int64_t pos, Chunk& chunk);
    // Where the Ogg data ends, found when first asked.
    int64_t End(const ReadAt& read, Chunk& chunk);

private:
    void ReadInto(const ReadAt& read, int64_t at, Chunk& chunk) const;
    // Moves the frontier over the whole pages the chunk holds there.
    void Check(const Chunk& chunk);
    // Checks the pages from the frontier until it passes pos or the data ends.
    void CheckUpTo(const ReadAt& read, int64_t pos, Chunk& chunk);
    // The end of the last whole page within the look back, when it goes on the streams the data
    // began with; false when that tells nothing.
    bool LookBack(const ReadAt& read, Chunk& chunk);
    bool InLookedAt(int64_t pos) const;
    // How far reads may go at all.
    int64_t Limit() const;
    void StopAt(int64_t at, const char* why);
    // Says once, naming the file, that its data ends at at, before its size.
    void Tell(int64_t at, const char* why);

    mutable std::mutex m_mutex;
    std::string m_name;
    int64_t m_size = 0;
    int64_t m_checked = 0;
    OggStreamRule m_rule;
    bool m_stopped = false; // the data ends at m_checked
    int64_t m_end = -1;     // found: the end of the data
    int64_t m_lookedFrom = -1; // the look back read [m_lookedFrom, m_end): it may be read ahead
    bool m_told = false;
};

} // namespace plat
