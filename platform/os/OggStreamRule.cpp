#include "platform/os/OggStreamRule.h"

#include "platform/os/OggPage.h"

#include <algorithm>
#include <utility>

namespace plat {

OggStreamRule::eVerdict OggStreamRule::Take(const unsigned char* header)
{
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
    }
    Stream* stream = Of(serial);
    if (m_leading && (first || m_streams.empty())) {
        if (stream)
            return eVerdict::kNotOnItsStreams;
        if (m_streams.size() >= kMaxStreams)
            return eVerdict::kTooManyStreams;
        if (m_streams.empty())
            ++m_links;
        m_leading = first;
        m_streams.push_back({serial, sequence, last});
        m_ended += last ? 1 : 0;
        if (m_links == 1)
            m_first.push_back(serial);
        return eVerdict::kTaken;
    }
    m_leading = false;
    if (first || !stream || stream->ended || sequence <= stream->sequence)
        return eVerdict::kNotOnItsStreams;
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

const OggStreamRule::Stream* OggStreamRule::Of(uint32_t serial) const
{
    for (const Stream& stream : m_streams)
        if (stream.serial == serial)
            return &stream;
    return nullptr;
}

OggStreamRule::Stream* OggStreamRule::Of(uint32_t serial)
{
    return const_cast<Stream*>(std::as_const(*this).Of(serial));
}

} // namespace plat
