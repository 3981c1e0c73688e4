#pragma once
#include "platform/os/OggPage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// What liboggz is handed of a sound when its length is measured: the file's pages from the start,
// read on page by page, up to the first that liboggz cannot take at a cost bounded by its bytes.
// It must never see them: what it does with a page (a stream made for it, its packets held) is
// done before any callback of ours could say stop.
// - Only the first link. liboggz knows nothing of chained links: a stream begun again in a later
//   one is taken for the old one, and its read then goes through freed or unset state.
// - No page of serial 0xFFFFFFFF: that is liboggz's "no serial", so it makes a new stream (some
//   28 KB, never freed) for every such page.
// - Not more empty packets than a bound and than those with bytes: each costs liboggz as much as
//   a packet of audio, for one byte of the file, and a stream that waits for a granule position
//   makes it hold every packet of the others.
namespace plat {

class OggDataFile;

class OggProbeFeed {
public:
    // No real sound holds more than a few: an encoder writes a packet only when it has something
    // to say.
    static constexpr int64_t kMaxEmptyPackets = 4096;

    enum class eCut { kNone, kNextLink, kNoSerial, kEmptyPackets };

    explicit OggProbeFeed(OggDataFile& file);

    // Hands on up to bytes of the pages from where the last read ended; 0 at their end.
    size_t Read(void* buffer, size_t bytes);
    // Where the bytes handed on stand: the feed reads on only.
    int64_t Tell() const { return m_handed; }
    // Why the pages handed on end before the data does; kNone when they go as far as it.
    eCut Cut() const { return m_cut; }
    int64_t EmptyPackets() const { return m_empty; }

private:
    // Reads the next page's header and decides whether it goes on; false when it does not.
    bool NextPage();
    // The file's next bytes, read a chunk at a time: pages of a few bytes each cost the file one
    // read a chunk, not three a page.
    size_t Take(unsigned char* out, size_t bytes);

    OggDataFile& m_file;
    std::vector<unsigned char> m_buffer = std::vector<unsigned char>(64 * 1024);
    size_t m_bufferAt = 0;
    size_t m_bufferEnd = 0;
    std::array<unsigned char, oggpage::kHeaderBytes + 255> m_header{};
    size_t m_headerLen = 0;
    size_t m_headerGiven = 0;
    size_t m_bodyLeft = 0;
    int64_t m_handed = 0;
    bool m_begun = false; // a page that begins no stream was met: the first link's head is over
    bool m_ended = false;
    eCut m_cut = eCut::kNone;
    int64_t m_empty = 0;
    int64_t m_withBytes = 0;
};

} // namespace plat
