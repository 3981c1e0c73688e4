/*
 * Decides page by page whether an Ogg file's data goes on, keeping the streams of the current
 * group and the state of each. Take moves the rule through two phases: while m_leading holds,
 * pages flagged first add streams; after that a page must continue one of them. When m_ended
 * reaches the number of streams, a page flagged first clears the group and opens the next link.
 * The other methods read that state and leave it alone.
 */
#include "platform/os/OggStreamRule.h"

#include "platform/os/OggPage.h"

#include <algorithm>
#include <utility>

namespace plat {

OggStreamRule::eVerdict OggStreamRule::Take(const unsigned char* page, size_t length)
{
    const unsigned char* header = page;
    const bool withBytes = oggpage::EndsAPacketWithBytes(page);
    const uint32_t serial = oggpage::Serial(header);
    const uint32_t sequence = oggpage::Sequence(header);
    const bool first = oggpage::FirstOfStream(header);
    const bool last = oggpage::LastOfStream(header);
    if (first && !m_leading && !m_streams.empty() && m_ended == m_streams.size()) {
        // The next link of a chain.
        if (m_links >= kMaxLinks)
            return eVerdict::kTooManyLinks;
        m_streams.clear();
        m_ended = 0;
        m_leading = true;
        m_vorbisFound = false;
    }
    // Looked up after the clearing above, so a new link may use the serials of the one before, and
    // no pointer into the emptied vector is kept.
    Stream* stream = Of(serial);
    if (m_leading && (first || m_streams.empty())) {
        if (stream)
            return eVerdict::kNotOnItsStreams;
        if (m_streams.size() >= kMaxStreams)
            return eVerdict::kTooManyStreams;
        if (m_streams.empty())
            ++m_links;
        // An unflagged page that opens the data makes a group of one stream and closes it to
        // others at once.
        m_leading = first;
        const bool vorbis = !m_vorbisFound && oggpage::FirstPacketBegins(page, length, "\x01vorbis", 7);
        m_vorbisFound = m_vorbisFound || vorbis;
        // A stream whose first page ends no packet with bytes starts with a run of 1.
        m_streams.push_back({serial, sequence, last, vorbis, withBytes ? 0u : 1u});
        m_ended += last ? 1 : 0;
        if (m_links == 1) {
            m_first.push_back(serial);
            if (vorbis)
                m_firstVorbis = serial;
        }
        return eVerdict::kTaken;
    }
    // Any page that gets here closes the group to new streams, even one refused below.
    m_leading = false;
    // Numbers may skip but not repeat or fall: after page 5, page 7 is taken, and a second page 5
    // is not.
    if (first || !stream || stream->ended || sequence <= stream->sequence)
        return eVerdict::kNotOnItsStreams;
    // One page that ends a packet with bytes sets the run back to 0. The 1024th bare page in a row
    // is taken, the 1025th refused, with the stream's record left as it was.
    const uint32_t bare = withBytes ? 0 : stream->bare + 1;
    if (bare > kMaxBarePages)
        return eVerdict::kTooManyBarePages;
    stream->bare = bare;
    stream->sequence = sequence;
    stream->ended = last;
    m_ended += last ? 1 : 0;
    return eVerdict::kTaken;
}

bool OggStreamRule::MayComeLater(const unsigned char* header) const
{
    const Stream* stream = Of(oggpage::Serial(header));
    return stream && !stream->ended && !oggpage::FirstOfStream(header) && oggpage::Sequence(header) > stream->sequence;
}

bool OggStreamRule::BeganWith(uint32_t serial) const
{
    return std::find(m_first.begin(), m_first.end(), serial) != m_first.end();
}

bool OggStreamRule::OnVorbisStream(const unsigned char* header) const
{
    const Stream* stream = Of(oggpage::Serial(header));
    return stream && stream->vorbis;
}

bool OggStreamRule::BeganWithVorbis(uint32_t serial) const
{
    // The comparison is made in 64 bits, so the -1 that means "none" equals no serial, not even
    // 0xFFFFFFFF.
    return m_firstVorbis == static_cast<int64_t>(serial);
}

const OggStreamRule::Stream* OggStreamRule::Of(uint32_t serial) const
{
    for (const Stream& stream : m_streams)
        if (stream.serial == serial)
            return &stream;
    return nullptr;
}

OggStreamRule::Stream* OggStreamRule::Of(uint32_t serial)
{
    // as_const picks the const overload; without it this method would call itself without end.
    return const_cast<Stream*>(std::as_const(*this).Of(serial));
}

} // namespace plat
