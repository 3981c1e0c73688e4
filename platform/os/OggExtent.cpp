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
size_t PageLengthAt(const OggExtent::ReadAt& read, int64_t at, int64_t size)
{
    unsigned char header[kMaxHeaderBytes];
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
    const size_t length = PageLengthAt(read, at, size);
    if (length == 0 || static_cast<int64_t>(length) > size - at)
        return 0;
    page.resize(length);
    return read(at, page.data(), length) == static_cast<long>(length) ? WholePageAt(page.data(), length) : 0;
}

struct Walk {
    int64_t end = 0;      // where the pages stop
    int64_t lastPage = 0; // where the last of them begins
    int64_t pages = 0;
    bool capped = false;
};

// The pages that follow each other from the start, whole (their checksums right) or by their
// headers alone.
Walk WalkPages(const OggExtent::ReadAt& read, int64_t size, bool whole)
{
    Walk walk;
    std::vector<unsigned char> page;
    while (walk.end < size) {
        if (walk.pages == OggExtent::kMaxWalkPages || (whole && walk.end >= OggExtent::kMaxWholeWalkBytes)) {
            walk.capped = true;
            break;
        }
        const size_t length = whole ? WholePageAt(read, walk.end, size, page) : PageLengthAt(read, walk.end, size);
        if (length == 0 || static_cast<int64_t>(length) > size - walk.end)
            break;
        walk.lastPage = walk.end;
        walk.end += static_cast<int64_t>(length);
        ++walk.pages;
    }
    return walk;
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
    // No page near the end: the pages from the start, each header read alone. Headers only
    // may lead on into junk that holds what looks like one; the last page then fails its
    // checksum, and the pages are walked again read whole, as far as they hold.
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
