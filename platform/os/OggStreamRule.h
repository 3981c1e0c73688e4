#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Which pages go on the data: those of the streams a group begins (the pages flagged first of
// their stream at its start, else the first page's), each numbered after its stream's last
// page and not after its end. Once every stream of the group has ended, a new group may begin
// (links chained one after another, as `cat a.ogg b.ogg` makes). A page of another stream, or
// one of its own again, is what follows the data, not the data. A group holds a few streams and
// the data a few hundred links at most: the decoders keep a list of a group's streams and go
// through the links one deeper call each, so past either bound the data ends. A page on which no
// packet with bytes ends costs a decoder its parsing and gives it nothing: a stream may run a
// bounded number of them in a row, before its first packet of audio or between two.
namespace plat {

class OggStreamRule {
public:
    // A video's picture and sound, a skeleton, a few more: far fewer in any real file.
    static constexpr size_t kMaxStreams = 16;
    // A track of a couple of hundred links still plays whole; libvorbisfile's open goes one
    // call deeper per link and runs out of stack some tens of thousands in.
    static constexpr size_t kMaxLinks = 256;
    // A comment header with a large picture runs over some hundreds of pages; no packet of
    // audio or video takes more than a few.
    static constexpr uint32_t kMaxBarePages = 1024;

    enum class eVerdict { kTaken, kNotOnItsStreams, kTooManyStreams, kTooManyLinks, kTooManyBarePages };

    // Takes the whole page at page (length bytes), or says why it does not follow.
    eVerdict Take(const unsigned char* page, size_t length);
    // Whether the page could come later on the group the rule stands in, judged alone: on one
    // of its streams that has not ended, numbered after that stream's last page taken, and not
    // beginning a stream.
    bool MayComeLater(const unsigned char* header) const;
    // Whether serial is one of the streams the data began with.
    bool BeganWith(uint32_t serial) const;
    // Whether the page is on its link's Vorbis stream: the first of the link's streams whose
    // first packet is a Vorbis identification header.
    bool OnVorbisStream(const unsigned char* header) const;
    // Whether serial is the Vorbis stream of the data's first link.
    bool BeganWithVorbis(uint32_t serial) const;
    size_t Links() const { return m_links; }

private:
    struct Stream {
        uint32_t serial;
        uint32_t sequence;
        bool ended;
        bool vorbis;
        uint32_t bare; // pages in a row on which no packet with bytes ended
    };

    const Stream* Of(uint32_t serial) const;
    Stream* Of(uint32_t serial);

    // At most kMaxStreams each: a look through one costs a bounded time per page.
    std::vector<Stream> m_streams;
    std::vector<uint32_t> m_first;
    size_t m_links = 0;
    size_t m_ended = 0; // of m_streams
    bool m_leading = true;
    bool m_vorbisFound = false; // of the link
    int64_t m_firstVorbis = -1;
};

} // namespace plat
