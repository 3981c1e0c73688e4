/*
 * Reads the fields of an Ogg page straight from its raw bytes, with no copy of the body. The
 * checks build on each other: HeaderReadable guards Length, Length guards WholeLength, and
 * WholeLength has libogg work out the checksum. The other readers test no bounds, so they need
 * bytes that have already passed one of those checks.
 */
#include "platform/os/OggPage.h"

#include <ogg/ogg.h>

#include <cstring>

namespace plat::oggpage {
namespace {

uint32_t Le32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
           | static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

bool HeaderReadable(const unsigned char* p, size_t avail)
{
    // p[26], the segment count, is read after the first test has passed. A page of 2 segments
    // needs 27 + 2 = 29 bytes here.
    return avail >= kHeaderBytes && avail >= kHeaderBytes + p[26];
}

size_t Length(const unsigned char* p, size_t avail)
{
    if (!HeaderReadable(p, avail) || std::memcmp(p, "OggS", 4) != 0 || p[4] != 0)
        return 0;
    const size_t segments = p[26];
    // Lacing values 255 and 10 give 27 + 2 + 265 = 294. The body may run past avail, which
    // WholeLength checks.
    size_t length = kHeaderBytes + segments;
    for (size_t i = 0; i < segments; ++i)
        length += p[kHeaderBytes + i];
    return length;
}

size_t WholeLength(const unsigned char* p, size_t avail)
{
    const size_t length = Length(p, avail);
    if (length == 0 || length > avail)
        return 0;
    const size_t headerBytes = kHeaderBytes + p[26];
    // A copy, because ogg_page_checksum_set writes its result into bytes 22 to 25 of the header it
    // is given. It has room for the largest segment table.
    unsigned char header[kHeaderBytes + 255];
    std::memcpy(header, p, headerBytes);
    ogg_page page{header, static_cast<long>(headerBytes), const_cast<unsigned char*>(p + headerBytes),
                  static_cast<long>(length - headerBytes)};
    ogg_page_checksum_set(&page);
    return std::memcmp(header + 22, p + 22, 4) == 0 ? length : 0;
}

uint32_t Serial(const unsigned char* header)
{
    return Le32(header + 14);
}

uint32_t Sequence(const unsigned char* header)
{
    return Le32(header + 18);
}

bool FirstOfStream(const unsigned char* header)
{
    return (header[5] & 0x02) != 0;
}

bool LastOfStream(const unsigned char* header)
{
    return (header[5] & 0x04) != 0;
}

bool EndsAPacketWithBytes(const unsigned char* p)
{
    const size_t segments = p[26];
    const unsigned char* lacing = p + kHeaderBytes;
    for (size_t i = 0; i < segments; ++i) {
        if (lacing[i] == 255)
            continue;
        // A 0 ends a packet that filled its last segment: 255, 0 is a packet of 255 bytes, while a
        // lone 0 on a fresh page is an empty packet.
        const bool goesOn = i > 0 ? lacing[i - 1] == 255 : (p[5] & 0x01) != 0;
        if (lacing[i] > 0 || goesOn)
            return true;
    }
    return false;
}

bool FirstPacketBegins(const unsigned char* p, size_t length, const char* prefix, size_t prefixBytes)
{
    const size_t segments = p[26];
    // Bytes of the first packet that lie on this page: lacing values 255, 255, 10 give 520.
    size_t first = 0;
    for (size_t i = 0; i < segments; ++i) {
        first += p[kHeaderBytes + i];
        if (p[kHeaderBytes + i] < 255)
            break;
    }
    const size_t body = kHeaderBytes + segments;
    return first >= prefixBytes && body + prefixBytes <= length && std::memcmp(p + body, prefix, prefixBytes) == 0;
}

} // namespace plat::oggpage
