#include "platform/os/OggStreamRule.h"

#include "platform/os/OggPage.h"

#include <algorithm>

namespace plat {

bool OggStreamRule::Take(const unsigned char* header)
{
    const uint32_t serial = oggpage::Serial(header);
    const uint32_t sequence = oggpage::Sequence(header);
    const bool first = oggpage::FirstOfStream(header);
    const bool last = oggpage::LastOfStream(header);
    if (first && !m_leading && !m_streams.empty() && AllEnded()) {
        // The next link of a chain.
        m_streams.clear();
        m_leading = true;
        m_firstGroup = false;
    }
    Stream* stream = Of(serial);
    if (m_leading && (first || m_streams.empty())) {
        if (stream)
            return false;
        m_leading = first;
        m_streams.push_back({serial, sequence, last});
        if (m_firstGroup)
            m_first.push_back(serial);
        return true;
    }
    m_leading = false;
    if (first || !stream || stream->ended || sequence <= stream->sequence)
        return false;
    stream->sequence = sequence;
    stream->ended = last;
    return true;
}

bool OggStreamRule::BeganWith(uint32_t serial) const
{
    return std::find(m_first.begin(), m_first.end(), serial) != m_first.end();
}

OggStreamRule::Stream* OggStreamRule::Of(uint32_t serial)
{
    for (Stream& stream : m_streams)
        if (stream.serial == serial)
            return &stream;
    return nullptr;
}

bool OggStreamRule::AllEnded() const
{
    return std::all_of(m_streams.begin(), m_streams.end(), [](const Stream& s) { return s.ended; });
}

} // namespace plat
