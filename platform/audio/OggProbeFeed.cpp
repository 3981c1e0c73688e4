/*
 * Cuts an Ogg file into pages and hands their bytes on unchanged. Read gives out the current
 * page's header, then its body, and asks NextPage for another when both are spent; NextPage and
 * Read share one buffered reader, Take. A page is judged on its header alone, before any byte of
 * it is handed on, so a refused page never reaches the caller in part.
 */
#include "platform/audio/OggProbeFeed.h"

#include "platform/os/OggDataFile.h"

#include <algorithm>
#include <cstring>

namespace plat {

OggProbeFeed::OggProbeFeed(OggDataFile& file)
    : m_file(file)
{
}

size_t OggProbeFeed::Read(void* buffer, size_t bytes)
{
    auto* out = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < bytes) {
        if (m_headerGiven < m_headerLen) {
            const size_t n = std::min(bytes - done, m_headerLen - m_headerGiven);
            std::memcpy(out + done, m_header.data() + m_headerGiven, n);
            m_headerGiven += n;
            done += n;
        } else if (m_bodyLeft > 0) {
            const size_t got = Take(out + done, std::min(bytes - done, m_bodyLeft));
            if (got == 0) {
                m_ended = true; // the data ends within the page
                m_bodyLeft = 0;
                break;
            }
            m_bodyLeft -= got;
            done += got;
        } else if (!NextPage()) {
            break;
        }
    }
    m_handed += static_cast<int64_t>(done);
    return done;
}

size_t OggProbeFeed::Take(unsigned char* out, size_t bytes)
{
    size_t done = 0;
    while (done < bytes) {
        if (m_bufferAt == m_bufferEnd) {
            m_bufferAt = 0;
            m_bufferEnd = m_file.Read(m_buffer.data(), m_buffer.size());
            if (m_bufferEnd == 0)
                break;
        }
        const size_t n = std::min(bytes - done, m_bufferEnd - m_bufferAt);
        std::memcpy(out + done, m_buffer.data() + m_bufferAt, n);
        m_bufferAt += n;
        done += n;
    }
    return done;
}

bool OggProbeFeed::NextPage()
{
    if (m_ended || m_cut != eCut::kNone)
        return false;
    // Set ahead of the checks, so each early return below ends the feed for good; only an accepted
    // page clears it.
    m_ended = true;
    // The gate serves whole pages from the start on, so the next bytes are a page's header.
    constexpr size_t kFixed = oggpage::kHeaderBytes;
    if (Take(m_header.data(), kFixed) != kFixed || std::memcmp(m_header.data(), "OggS", 4) != 0)
        return false;
    const size_t segments = m_header[kFixed - 1];
    if (Take(m_header.data() + kFixed, segments) != segments)
        return false;
    const unsigned char* header = m_header.data();
    if (oggpage::Serial(header) == 0xFFFFFFFFu) {
        m_cut = eCut::kNoSerial;
        return false;
    }
    const bool first = oggpage::FirstOfStream(header);
    // Several streams may begin side by side at the start, so a beginning page means a new link
    // only after some other page was met.
    if (first && m_begun) {
        m_cut = eCut::kNextLink;
        return false;
    }
    m_begun = m_begun || !first;
    // A packet goes on from the last page when this one says so: it has bytes there.
    size_t packet = (header[5] & 0x01) ? 1 : 0;
    size_t body = 0;
    int64_t empty = 0;
    int64_t withBytes = 0;
    for (size_t i = 0; i < segments; ++i) {
        const unsigned char lacing = header[kFixed + i];
        body += lacing;
        packet += lacing;
        // A lacing value below 255 closes a packet: 255, 10, 0 is one packet of 265 bytes, then an
        // empty one. A final 255 leaves the packet open for the next page.
        if (lacing < 255) {
            ++(packet == 0 ? empty : withBytes);
            packet = 0;
        }
    }
    // Both bounds must be passed: 5000 empty packets go through beside 6000 with bytes, but not
    // beside 4000.
    if (m_empty + empty > kMaxEmptyPackets && m_empty + empty > m_withBytes + withBytes) {
        m_cut = eCut::kEmptyPackets;
        return false;
    }
    m_empty += empty;
    m_withBytes += withBytes;
    m_headerLen = kFixed + segments;
    m_headerGiven = 0;
    m_bodyLeft = body;
    m_ended = false;
    return true;
}

} // namespace plat
