#include "platform/os/OggGate.h"

#include "platform/os/DataFile.h"
#include "platform/os/OggPage.h"

#include <algorithm>

namespace plat {

OggGate::OggGate(std::string name, int64_t size)
    : m_name(std::move(name))
    , m_size(std::max<int64_t>(size, 0))
{
    if (m_size == 0)
        m_end = 0;
}

int64_t OggGate::KnownEnd() const
{
    std::lock_guard lock(m_mutex);
    return m_end;
}

bool OggGate::Fill(const ReadAt& read, int64_t pos, Chunk& chunk)
{
    std::lock_guard lock(m_mutex);
    if (pos < 0 || pos >= Limit())
        return false;
    if (pos >= m_checked && !InLookedAt(pos)) {
        // A read past the frontier, a seek ahead say: the pages up to it first, as a play
        // would read them.
        CheckUpTo(read, pos, chunk);
        if (pos >= m_checked)
            return false;
    }
    if (pos < chunk.at || pos >= chunk.at + static_cast<int64_t>(chunk.got)) {
        ReadInto(read, pos, chunk);
        Check(chunk);
    }
    const int64_t upTo = pos < m_checked ? m_checked : InLookedAt(pos) ? m_end : pos;
    chunk.served = std::min(chunk.at + static_cast<int64_t>(chunk.got), upTo);
    return chunk.served > pos;
}

int64_t OggGate::End(const ReadAt& read, Chunk& chunk)
{
    std::lock_guard lock(m_mutex);
    if (m_end >= 0)
        return m_end;
    // The streams the data begins, for the look back to know its own pages by.
    if (m_checked == 0)
        CheckUpTo(read, 0, chunk);
    if (m_end < 0 && !LookBack(read, chunk))
        CheckUpTo(read, m_size, chunk); // as far as the pages go, and no further
    return m_end >= 0 ? m_end : m_checked;
}

int64_t OggGate::Limit() const
{
    if (m_stopped)
        return m_checked;
    return m_end >= 0 ? m_end : m_size;
}

bool OggGate::InLookedAt(int64_t pos) const
{
    return !m_stopped && m_lookedFrom >= 0 && pos >= m_lookedFrom && pos < m_end;
}

void OggGate::ReadInto(const ReadAt& read, int64_t at, Chunk& chunk) const
{
    // Never a byte past where the data is known to end.
    const size_t want = static_cast<size_t>(std::clamp<int64_t>(Limit() - at, 0, static_cast<int64_t>(kChunkBytes)));
    const long got = want > 0 ? read(at, chunk.bytes.data(), want) : 0;
    chunk.at = at;
    chunk.got = got > 0 ? static_cast<size_t>(got) : 0;
    chunk.served = at;
}

void OggGate::Check(const Chunk& chunk)
{
    const int64_t chunkEnd = chunk.at + static_cast<int64_t>(chunk.got);
    // Bytes short of a whole page are the data's end only where the file ends.
    const bool toTheFileEnd = chunkEnd >= m_size;
    while (!m_stopped && m_checked < Limit() && m_checked >= chunk.at && m_checked < chunkEnd) {
        const unsigned char* page = chunk.bytes.data() + (m_checked - chunk.at);
        const size_t avail = static_cast<size_t>(chunkEnd - m_checked);
        const bool readable = oggpage::HeaderReadable(page, avail);
        const size_t length = readable ? oggpage::Length(page, avail) : 0;
        if (readable && length == 0)
            return StopAt(m_checked, "where no page follows");
        if (!readable || length > avail) {
            if (toTheFileEnd)
                StopAt(m_checked, "where its last page is cut short");
            return;
        }
        if (oggpage::WholeLength(page, avail) != length)
            return StopAt(m_checked, "where a page's checksum fails");
        if (!m_rule.Take(page))
            return StopAt(m_checked, "where a page goes on none of its streams");
        m_checked += static_cast<int64_t>(length);
    }
    if (!m_stopped && m_checked == m_size)
        m_end = m_size;
}

void OggGate::CheckUpTo(const ReadAt& read, int64_t pos, Chunk& chunk)
{
    while (!m_stopped && m_checked <= pos && m_checked < Limit()) {
        const int64_t from = m_checked;
        ReadInto(read, from, chunk);
        Check(chunk);
        // A chunk holds a whole page: none there, and the file is shorter than it was.
        if (!m_stopped && m_checked == from)
            StopAt(from, "where the file ends");
    }
}

bool OggGate::LookBack(const ReadAt& read, Chunk& chunk)
{
    std::vector<unsigned char> longer;
    for (const int64_t look : {kFirstLook, kTailLook}) {
        const int64_t start = std::max<int64_t>(0, m_size - look);
        // So near the frontier, checking on costs no more than looking.
        if (start <= m_checked)
            return false;
        // The first look goes into the reader's chunk, which then serves the decoder's own
        // look at the last page without reading it again.
        long got = 0;
        const unsigned char* tail = nullptr;
        if (look <= static_cast<int64_t>(kChunkBytes)) {
            ReadInto(read, start, chunk);
            got = static_cast<long>(chunk.got);
            tail = chunk.bytes.data();
        } else {
            longer.resize(static_cast<size_t>(m_size - start));
            got = read(start, longer.data(), longer.size());
            tail = longer.data();
        }
        if (got < static_cast<long>(oggpage::kHeaderBytes))
            return false;
        for (size_t at = static_cast<size_t>(got) - oggpage::kHeaderBytes + 1; at-- > 0;) {
            if (tail[at] != 'O')
                continue;
            const size_t length = oggpage::WholeLength(tail + at, static_cast<size_t>(got) - at);
            if (length == 0)
                continue;
            // The last page is another stream's (a page past zeros, or the next link of a chain):
            // only the pages from the frontier on tell where the data ends.
            if (!m_rule.BeganWith(oggpage::Serial(tail + at)))
                return false;
            m_end = start + static_cast<int64_t>(at + length);
            m_lookedFrom = start;
            if (m_end < m_size)
                Tell(m_end, "past its last page");
            return true;
        }
    }
    return false;
}

void OggGate::StopAt(int64_t at, const char* why)
{
    m_stopped = true;
    m_checked = at;
    m_end = at;
    m_lookedFrom = -1;
    Tell(at, why);
}

void OggGate::Tell(int64_t at, const char* why)
{
    if (m_told || at >= m_size)
        return;
    m_told = true;
    LogDataFileLine("Ogg data read up to byte " + std::to_string(at) + " of " + std::to_string(m_size) + ", " + why + ": " +
                    m_name);
}

} // namespace plat
