#pragma once
#include <cstddef>
#include <cstdint>

// What an Ogg page's bytes say of it, read where they lie (a chunk of a file, a block of memory).
namespace plat::oggpage {

constexpr size_t kHeaderBytes = 27;
// A page is at most its header with 255 segments of 255 bytes.
constexpr size_t kMaxPageBytes = kHeaderBytes + 255 + 255 * 255;

// The length the page header at p gives its page (avail bytes there); 0 when there is no
// header, or when avail is too short to hold its segment table.
size_t Length(const unsigned char* p, size_t avail);
// True when avail bytes at p begin with a header whose length can be told, whatever it says.
bool HeaderReadable(const unsigned char* p, size_t avail);
// The length of the whole page at p when its checksum holds; 0 otherwise. Bytes of a page's
// body may look like a header: the checksum tells them apart.
size_t WholeLength(const unsigned char* p, size_t avail);

uint32_t Serial(const unsigned char* header);
uint32_t Sequence(const unsigned char* header);
bool FirstOfStream(const unsigned char* header);
bool LastOfStream(const unsigned char* header);
// True when a packet with bytes in it ends on the whole page at p: one of its lacing values
// below 255 that is not 0, or is 0 after a 255 (or first, on a page that goes on a packet).
bool EndsAPacketWithBytes(const unsigned char* p);
// True when the first packet on the whole page at p (length bytes) begins with prefix.
bool FirstPacketBegins(const unsigned char* p, size_t length, const char* prefix, size_t prefixBytes);

} // namespace plat::oggpage
