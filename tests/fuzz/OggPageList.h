#pragma once
// An Ogg file as a list of pages whose fields can be changed freely, written back with every
// page's checksum right: the form the Ogg fuzz targets mutate. Bytes that hold no whole page
// (junk, a cut page) are kept in their place as they are.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

struct OggPageList {
    static constexpr uint8_t kContinued = 0x01;
    static constexpr uint8_t kFirst = 0x02;
    static constexpr uint8_t kLast = 0x04;
    static constexpr size_t kHeaderBytes = 27;
    static constexpr size_t kMaxSegments = 255;

    struct Packet {
        size_t offset = 0;   // in the body
        size_t size = 0;
        size_t firstSegment = 0;
        size_t segments = 0;
        bool ends = false;   // false: it goes on onto the next page
    };

    struct Page {
        bool raw = false; // bytes kept as they are, in body; every other field unused
        uint8_t version = 0;
        uint8_t flags = 0;
        int64_t granule = 0;
        uint32_t serial = 0;
        uint32_t sequence = 0;
        std::vector<uint8_t> lacing;
        std::vector<uint8_t> body;

        bool First() const { return !raw && (flags & kFirst); }
        bool Last() const { return !raw && (flags & kLast); }
        size_t Bytes() const { return raw ? body.size() : kHeaderBytes + lacing.size() + body.size(); }
        // The packets (and the piece of one going on) the segment table lays out.
        std::vector<Packet> Packets() const;
        // Lays out the body anew as these packets, the last one going on when open is set;
        // false (and the page unchanged) when they need more than 255 segments.
        bool SetPackets(const std::vector<std::vector<uint8_t>>& packets, bool open = false);
        // The bytes of one packet.
        std::vector<uint8_t> PacketBytes(const Packet& packet) const;
    };

    std::vector<Page> pages;

    // Whole pages wherever their header and body are there, whatever their checksum says.
    static OggPageList Parse(const uint8_t* data, size_t size);
    size_t Bytes() const;
    // The file, every page's checksum set.
    std::vector<uint8_t> Write() const;
    // Numbers every stream's pages 0, 1, 2... in file order, from 0 again at a page that begins
    // the stream: what an edit of the page order leaves wrong.
    void Renumber();
    // The serials in the order of their first page.
    std::vector<uint32_t> Serials() const;
    // The index of the first page of the serial after from; pages.size() when none.
    size_t NextOf(uint32_t serial, size_t from = 0) const;
};

// A page of the given fields holding these packets (cut to 255 segments).
OggPageList::Page MakeOggPage(uint32_t serial, uint32_t sequence, uint8_t flags, int64_t granule,
                              const std::vector<std::vector<uint8_t>>& packets);

} // namespace fuzz
