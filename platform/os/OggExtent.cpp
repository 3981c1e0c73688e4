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

// The end of the last whole page among the last look bytes; -1 when none is there.
int64_t LastPageEnd(const OggExtent::ReadAt& read, int64_t size, int64_t look)
{
    const int64_t start = std::max<int64_t>(0, size - look);
    std::vector<unsigned char> tail(static_cast<size_t>(size - start));
    const long got = read(start, tail.data(), tail.size());
    if (got < static_cast<long>(kHeaderBytes))
        return -1;
    for (size_t at = static_cast<size_t>(got) - kHeaderBytes + 1; at-- > 0;)
        if (tail[at] == 'O')
            if (const size_t length = WholePageAt(tail.data() + at, static_cast<size_t>(got) - at))
                return start + static_cast<int64_t>(at + length);
    return -1;
}

} // namespace

int64_t OggExtent::Find(const ReadAt& read, int64_t size, const std::string& name)
{
    if (size <= 0)
        return 0;
    for (const int64_t look : {kFirstLook, kTailLook}) {
        const int64_t end = LastPageEnd(read, size, look);
        if (end == size)
            return end;
        if (end >= 0) {
            LogDataFileLine("Ogg data read up to byte " + std::to_string(end) + " of " + std::to_string(size) +
                            ", past its last page: " + name);
            return end;
        }
        if (look >= size)
            break;
    }
    // No page near the end: the pages from the start, each header read alone.
    int64_t end = 0;
    int64_t pages = 0;
    unsigned char header[kMaxHeaderBytes];
    while (end < size && pages < kMaxWalkPages) {
        const long got = read(end, header, static_cast<size_t>(std::min<int64_t>(kMaxHeaderBytes, size - end)));
        const size_t length = got > 0 ? PageLength(header, static_cast<size_t>(got)) : 0;
        if (length == 0 || static_cast<int64_t>(length) > size - end)
            break;
        end += static_cast<int64_t>(length);
        ++pages;
    }
    if (end < size)
        LogDataFileLine("Ogg data read up to byte " + std::to_string(end) + " of " + std::to_string(size) +
                        (pages == kMaxWalkPages ? ", after its first " + std::to_string(pages) + " pages: "
                                                : ", where no page follows: ") +
                        name);
    return end;
}

} // namespace plat
