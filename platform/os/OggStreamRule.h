#pragma once
#include <cstdint>
#include <vector>

// Which pages go on the data: those of the streams a group begins (the pages flagged first of
// their stream at its start, else the first page's), each numbered after its stream's last
// page and not after its end. Once every stream of the group has ended, a new group may begin
// (links chained one after another, as `cat a.ogg b.ogg` makes). A page of another stream, or
// one of its own again, is what follows the data, not the data.
namespace plat {

class OggStreamRule {
public:
    // Takes the page whose header is header (its first 27 bytes); false when it does not follow.
    bool Take(const unsigned char* header);
    // Whether serial is one of the streams the data began with.
    bool BeganWith(uint32_t serial) const;

private:
    struct Stream {
        uint32_t serial;
        uint32_t sequence;
        bool ended;
    };

    Stream* Of(uint32_t serial);
    bool AllEnded() const;

    // A data file has a few streams (a video's picture and sound, a skeleton): short lists.
    std::vector<Stream> m_streams;
    std::vector<uint32_t> m_first;
    bool m_leading = true;
    bool m_firstGroup = true;
};

} // namespace plat
