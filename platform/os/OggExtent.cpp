#include "platform/os/OggExtent.h"

#include "platform/os/DataFile.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace plat {
namespace {

constexpr size_t kHeaderBytes = 27;
constexpr size_t kMaxHeaderBytes = kHeaderBytes + 255;

// The length a page header at p gives its page (avail bytes there); 0 when no header is there.
size_t PageLength(const unsigned char* p, size_t avail)
{
    if (avail < kHeaderBytes || std::memcmp(p, "OggS", 4) != 0 || p[4] != 0)
        return 0;
    const size_t segments = p[26];
    if (avail < kHeaderBytes + segments)
        return 0;
    size_t length = kHeaderBytes + segments;
    for (size_t i = 0; i < segments; ++i)
        length += p[kHeaderBytes + i];
    return length;
}

// The length of a whole page at p whose checksum holds; 0 when there is none. Bytes of a
// page's body may look like a header, the checksum tells them apart.
size_t WholePageAt(const unsigned char* p, size_t avail)
{
    const size_t length = PageLength(p, avail);
    if (length == 0 || length > avail)
        return 0;
    const size_t headerBytes = kHeaderBytes + p[26];
    unsigned char header[kMaxHeaderBytes];
    std::memcpy(header, p, headerBytes);
    ogg_page page{header, static_cast<long>(headerBytes), const_cast<unsigned char*>(p + headerBytes),
                  static_cast<long>(length - headerBytes)};
    ogg_page_checksum_set(&page);
    return std::memcmp(header + 22, p + 22, 4) == 0 ? length : 0;
}

// The length of the page whose header is at offset at, reading the header alone (0: none).
// header holds it afterwards (kMaxHeaderBytes).
size_t PageLengthAt(const OggExtent::ReadAt& read, int64_t at, int64_t size, unsigned char* header)
{
    if (size - at < static_cast<int64_t>(kHeaderBytes) || read(at, header, kHeaderBytes) != static_cast<long>(kHeaderBytes))
        return 0;
    const size_t segments = header[26];
    if (size - at < static_cast<int64_t>(kHeaderBytes + segments)
        || read(at + static_cast<int64_t>(kHeaderBytes), header + kHeaderBytes, segments) != static_cast<long>(segments))
        return 0;
    return PageLength(header, kHeaderBytes + segments);
}

// The length of the whole page at offset at, its checksum right; 0 when there is none. page
// holds it afterwards.
size_t WholePageAt(const OggExtent::ReadAt& read, int64_t at, int64_t size, std::vector<unsigned char>& page)
{
    unsigned char header[kMaxHeaderBytes];
    const size_t length = PageLengthAt(read, at, size, header);
    if (length == 0 || static_cast<int64_t>(length) > size - at)
        return 0;
    page.resize(length);
    return read(at, page.data(), length) == static_cast<long>(length) ? WholePageAt(page.data(), length) : 0;
}

// The streams the data begins (the pages flagged first of their stream at the start, else the
// first page's) and how far each has come: a page belongs to the data only when it goes on one
// of them, numbered after its last page and not after its end. A page of another stream, or one
// of its own again, is what follows the data, not the data.
class Streams {
public:
    // Takes the page whose header is header (its first 27 bytes); false when it does not follow.
    bool Take(const unsigned char* header)
    {
        const uint32_t serial = Le32(header + 14);
        const uint32_t sequence = Le32(header + 18);
        const bool first = (header[5] & 0x02) != 0;
        Stream* stream = Of(serial);
        if (m_leading && (first || m_streams.empty())) {
            if (stream)
                return false;
            m_leading = first;
            m_streams.push_back({serial, sequence, (header[5] & 0x04) != 0});
            return true;
        }
        m_leading = false;
        if (first || !stream || stream->ended || sequence <= stream->sequence)
            return false;
        stream->sequence = sequence;
        stream->ended = (header[5] & 0x04) != 0;
        return true;
    }

private:
    struct Stream {
        uint32_t serial;
        uint32_t sequence;
        bool ended;
    };

    static uint32_t Le32(const unsigned char* p)
    {
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
               | static_cast<uint32_t>(p[3]) << 24;
    }

    Stream* Of(uint32_t serial)
    {
        for (Stream& stream : m_streams)
            if (stream.serial == serial)
                return &stream;
        return nullptr;
    }

    // A data file has a few streams (a video's picture and sound, a skeleton): a short list.
    std::vector<Stream> m_streams;
    bool m_leading = true;
};

struct Walk {
    int64_t end = 0;      // where the pages stop
    int64_t lastPage = 0; // where the last of them begins
    int64_t pages = 0;
    bool capped = false;
};

// The pages that follow each other from the start, going on the streams the data begins, whole
// (their checksums right) or by their headers alone.
Walk WalkPages(const OggExtent::ReadAt& read, int64_t size, bool whole)
{
    Walk walk;
    Streams streams;
    std::vector<unsigned char> page;
    unsigned char header[kMaxHeaderBytes];
    while (walk.end < size) {
        if (walk.pages == OggExtent::kMaxWalkPages || (whole && walk.end >= OggExtent::kMaxWholeWalkBytes)) {
            walk.capped = true;
            break;
        }
        const size_t length = whole ? WholePageAt(read, walk.end, size, page) : PageLengthAt(read, walk.end, size, header);
        if (length == 0 || static_cast<int64_t>(length) > size - walk.end || !streams.Take(whole ? page.data() : header))
            break;
        walk.lastPage = walk.end;
        walk.end += static_cast<int64_t>(length);
        ++walk.pages;
    }
    return walk;
}

} // namespace

int64_t OggExtent::Find(const ReadAt& read, int64_t size, const std::string& name)
{
    if (size <= 0)
        return 0;
    // The pages from the start, each header read alone: the data ends where they stop, and
    // nothing found nearer the end is taken for it (a page of another stream, or a copy of one
    // of its own, may lie there past zeros or junk). Headers alone may lead on into junk that
    // holds what looks like one; the last page then fails its checksum, and the pages are
    // walked again read whole, as far as they hold.
    Walk walk = WalkPages(read, size, false);
    std::vector<unsigned char> page;
    if (walk.pages > 0 && static_cast<int64_t>(WholePageAt(read, walk.lastPage, size, page)) != walk.end - walk.lastPage)
        walk = WalkPages(read, size, true);
    if (walk.end < size)
        LogDataFileLine("Ogg data read up to byte " + std::to_string(walk.end) + " of " + std::to_string(size) +
                        (walk.capped ? ", after as many pages as it walks: " : ", where no page follows: ") + name);
    return walk.end;
}

} // namespace plat
