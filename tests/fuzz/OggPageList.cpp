/*
 * Takes Ogg data apart into pages that can be edited field by field and puts it together again.
 * Parse splits the input into whole pages and raw runs that between them hold every byte in order,
 * so Write gives unedited input back with only the checksums changed. Callers edit fields directly
 * or lay out packets with SetPackets; sequence numbers then stay as they were until Renumber is
 * called, while checksums are computed in Write.
 */
#include "fuzz/OggPageList.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace fuzz {
namespace {

// Goes from the highest byte down: the bytes 34 12 give 0x1234. The result has room for at most 8
// bytes.
uint64_t GetLE(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

void PutLE(uint8_t* p, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The length of the whole page at p, or 0 when its header or body is cut.
size_t PageLength(const uint8_t* p, size_t avail)
{
    // The size tests come before the reads they guard: p[26], the segment count, then the segment
    // table, whose values add up to the body's length.
    if (avail < OggPageList::kHeaderBytes || std::memcmp(p, "OggS", 4) != 0)
        return 0;
    const size_t segments = p[26];
    if (avail < OggPageList::kHeaderBytes + segments)
        return 0;
    size_t length = OggPageList::kHeaderBytes + segments;
    for (size_t i = 0; i < segments; ++i)
        length += p[OggPageList::kHeaderBytes + i];
    return length <= avail ? length : 0;
}

} // namespace

// Walks the segment table: 255 means the packet has more to come, a smaller value ends it. Lacing
// 255, 45, 255 gives a packet of 300 bytes in two segments, then a piece of 255 bytes at offset
// 300 with ends false.
std::vector<OggPageList::Packet> OggPageList::Page::Packets() const
{
    std::vector<Packet> packets;
    Packet at;
    for (size_t i = 0; i < lacing.size(); ++i) {
        if (at.segments == 0)
            at.firstSegment = i;
        at.size += lacing[i];
        ++at.segments;
        if (lacing[i] < 255) {
            at.ends = true;
            packets.push_back(at);
            at = Packet{at.offset + at.size};
        }
    }
    if (at.segments > 0)
        packets.push_back(at);
    return packets;
}

// A closed packet ends on a value under 255, so 510 bytes take three segments: 255, 255, 0. An
// open last one has only 255s, so 300 bytes grow to 510, filled up with zeros. Table and body are
// built aside and moved in at the end, so that a failure touches nothing.
bool OggPageList::Page::SetPackets(const std::vector<std::vector<uint8_t>>& packets, bool open)
{
    std::vector<uint8_t> newLacing;
    std::vector<uint8_t> newBody;
    for (size_t i = 0; i < packets.size(); ++i) {
        const std::vector<uint8_t>& packet = packets[i];
        const bool goesOn = open && i + 1 == packets.size();
        size_t left = packet.size();
        // A piece going on ends on a full segment.
        const size_t segments = goesOn ? std::max<size_t>(1, (left + 254) / 255) : left / 255 + 1;
        if (newLacing.size() + segments > kMaxSegments)
            return false;
        for (size_t s = 0; s < segments; ++s) {
            const size_t take = std::min<size_t>(left, 255);
            newLacing.push_back(static_cast<uint8_t>(goesOn ? 255 : take));
            left -= take;
        }
        newBody.insert(newBody.end(), packet.begin(), packet.end());
        if (goesOn)
            newBody.resize(newBody.size() + (segments * 255 - packet.size()), 0);
    }
    lacing = std::move(newLacing);
    body = std::move(newBody);
    return true;
}

std::vector<uint8_t> OggPageList::Page::PacketBytes(const Packet& packet) const
{
    // Lacing and body can be edited apart, so a packet may reach past the body's end; clamping
    // both ends makes the result shorter or empty instead.
    const size_t from = std::min(packet.offset, body.size());
    const size_t to = std::min(packet.offset + packet.size, body.size());
    return {body.begin() + static_cast<std::ptrdiff_t>(from), body.begin() + static_cast<std::ptrdiff_t>(to)};
}

OggPageList OggPageList::Parse(const uint8_t* data, size_t size)
{
    OggPageList list;
    size_t at = 0;
    while (at < size) {
        if (const size_t length = PageLength(data + at, size - at)) {
            Page page;
            const uint8_t* p = data + at;
            page.version = p[4];
            page.flags = p[5];
            page.granule = static_cast<int64_t>(GetLE(p + 6, 8));
            page.serial = static_cast<uint32_t>(GetLE(p + 14, 4));
            page.sequence = static_cast<uint32_t>(GetLE(p + 18, 4));
            page.lacing.assign(p + kHeaderBytes, p + kHeaderBytes + p[26]);
            page.body.assign(p + kHeaderBytes + p[26], p + length);
            list.pages.push_back(std::move(page));
            at += length;
            continue;
        }
        // Up to the next capture pattern, as they are.
        const void* next = at + 1 < size ? memmem(data + at + 1, size - at - 1, "OggS", 4) : nullptr;
        // The search began one byte on, so at moves forward even when a cut page starts right
        // here. Neighbouring runs without a whole page join into one raw page.
        const size_t to = next ? static_cast<size_t>(static_cast<const uint8_t*>(next) - data) : size;
        if (list.pages.empty() || !list.pages.back().raw) {
            list.pages.emplace_back();
            list.pages.back().raw = true;
        }
        list.pages.back().body.insert(list.pages.back().body.end(), data + at, data + to);
        at = to;
    }
    return list;
}

size_t OggPageList::Bytes() const
{
    size_t bytes = 0;
    for (const Page& page : pages)
        bytes += page.Bytes();
    return bytes;
}

std::vector<uint8_t> OggPageList::Write() const
{
    std::vector<uint8_t> out;
    out.reserve(Bytes());
    for (const Page& page : pages) {
        if (page.raw) {
            out.insert(out.end(), page.body.begin(), page.body.end());
            continue;
        }
        const size_t headerAt = out.size();
        out.resize(out.size() + kHeaderBytes);
        uint8_t* h = out.data() + headerAt;
        std::memcpy(h, "OggS", 4);
        h[4] = page.version;
        h[5] = page.flags;
        PutLE(h + 6, static_cast<uint64_t>(page.granule), 8);
        PutLE(h + 14, page.serial, 4);
        PutLE(h + 18, page.sequence, 4);
        h[26] = static_cast<uint8_t>(page.lacing.size());
        out.insert(out.end(), page.lacing.begin(), page.lacing.end());
        out.insert(out.end(), page.body.begin(), page.body.end());
        // The pointers are taken after the inserts, which could move the buffer. The checksum
        // covers header, table and body, so it has to come last.
        ogg_page og;
        og.header = out.data() + headerAt;
        og.header_len = static_cast<long>(kHeaderBytes + page.lacing.size());
        og.body = out.data() + headerAt + og.header_len;
        og.body_len = static_cast<long>(page.body.size());
        ogg_page_checksum_set(&og);
    }
    return out;
}

void OggPageList::Renumber()
{
    std::map<uint32_t, uint32_t> next;
    for (Page& page : pages) {
        if (page.raw)
            continue;
        // A serial not met before starts at 0. Pages of two streams in turn, A B A B, get 0 0 1 1.
        uint32_t& n = next[page.serial];
        if (page.First())
            n = 0;
        page.sequence = n++;
    }
}

std::vector<uint32_t> OggPageList::Serials() const
{
    std::vector<uint32_t> serials;
    for (const Page& page : pages)
        if (!page.raw && std::find(serials.begin(), serials.end(), page.serial) == serials.end())
            serials.push_back(page.serial);
    return serials;
}

size_t OggPageList::NextOf(uint32_t serial, size_t from) const
{
    // The page at from is looked at too, so to go on past a hit, pass its index plus one.
    for (size_t i = from; i < pages.size(); ++i)
        if (!pages[i].raw && pages[i].serial == serial)
            return i;
    return pages.size();
}

OggPageList::Page MakeOggPage(uint32_t serial, uint32_t sequence, uint8_t flags, int64_t granule,
                              const std::vector<std::vector<uint8_t>>& packets)
{
    OggPageList::Page page;
    page.serial = serial;
    page.sequence = sequence;
    page.flags = flags;
    page.granule = granule;
    std::vector<std::vector<uint8_t>> fitting;
    size_t segments = 0;
    for (const std::vector<uint8_t>& packet : packets) {
        // Counts as SetPackets does for closed packets, so the call below cannot run out of
        // segments. The first packet that does not fit ends the list, even if a later one would;
        // 65025 bytes need 256 segments and never fit.
        segments += packet.size() / 255 + 1;
        if (segments > OggPageList::kMaxSegments)
            break;
        fitting.push_back(packet);
    }
    page.SetPackets(fitting);
    return page;
}

} // namespace fuzz
