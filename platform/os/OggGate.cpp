#include "platform/os/OggGate.h"

#include "platform/os/DataFile.h"
#include "platform/os/OggPage.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <utility>

namespace plat {
namespace {

std::atomic<OggGate::QuitAsked> g_quitAsked{nullptr};

bool GameToQuit()
{
    const OggGate::QuitAsked asked = g_quitAsked.load();
    return asked && asked();
}

// The files whose data was said to end early: a file opened again (a look at its kind, then
// its stream) is not said again.
struct Told {
    std::mutex mutex;
    std::set<std::pair<std::string, int64_t>> files;
};

Told& TheTold()
{
    static Told told;
    return told;
}

const char* Why(OggStreamRule::eVerdict verdict)
{
    static const std::string streams =
        "where a link begins more than " + std::to_string(OggStreamRule::kMaxStreams) + " streams";
    static const std::string links = "where more than " + std::to_string(OggStreamRule::kMaxLinks) + " links are chained";
    static const std::string bare =
        "where a stream runs more than " + std::to_string(OggStreamRule::kMaxBarePages) + " pages that end no packet";
    switch (verdict) {
    case OggStreamRule::eVerdict::kTooManyBarePages:
        return bare.c_str();
    case OggStreamRule::eVerdict::kTooManyStreams:
        return streams.c_str();
    case OggStreamRule::eVerdict::kTooManyLinks:
        return links.c_str();
    default:
        return "where a page goes on none of its streams";
    }
}

const char* TooManyOtherRuns()
{
    static const std::string why = "where more than " + std::to_string(OggGate::kMaxOtherRuns) +
                                   " runs of other streams' pages lie between its own";
    return why.c_str();
}

} // namespace

OggGate::OggGate(std::string name, int64_t size, eStreams streams)
    : m_name(std::move(name))
    , m_size(std::max<int64_t>(size, 0))
    , m_streams(streams)
{
    if (m_size == 0)
        m_end = 0;
}

void OggGate::SetQuitAsked(QuitAsked asked)
{
    g_quitAsked.store(asked);
}

void OggGate::ForgetTold()
{
    Told& told = TheTold();
    std::lock_guard lock(told.mutex);
    told.files.clear();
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
        // At the frontier a play reads on; past it a seek looks for a page.
        const eAhead ahead = pos > m_checked ? Ahead(read, pos, chunk) : eAhead::kUnknown;
        if (ahead != eAhead::kUnknown)
            return ahead == eAhead::kServed;
        // Only the pages before tell: they are checked first, as a play would read them.
        CheckUpTo(read, pos, chunk);
        if (pos >= m_checked)
            return false;
    }
    // Another stream's pages are zeros, read from nowhere.
    size_t other = OtherRunFrom(pos);
    if (other < m_others.size() && m_others[other].from <= pos) {
        chunk.from = pos;
        chunk.blankTo = chunk.served = m_others[other].to;
        return true;
    }
    if (pos < chunk.at || pos >= chunk.at + static_cast<int64_t>(chunk.got)) {
        ReadInto(read, pos, chunk, ReadFor(pos, chunk));
        Check(chunk);
        other = OtherRunFrom(pos);
    }
    int64_t upTo = pos < m_checked ? m_checked : InLookedAt(pos) ? m_end : pos;
    if (other < m_others.size())
        upTo = std::min(upTo, m_others[other].from);
    // What the chunk holds between other streams' pages, and no more.
    chunk.from = chunk.blankTo = other > 0 ? std::max(chunk.at, m_others[other - 1].to) : chunk.at;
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
    return m_end >= 0 ? m_end : m_size;
}

bool OggGate::InLookedAt(int64_t pos) const
{
    return !m_stopped && m_lookedFrom >= 0 && pos >= m_lookedFrom && pos < m_end;
}

bool OggGate::NoteOther(int64_t at, int64_t length)
{
    if (!m_others.empty() && m_others.back().to == at) {
        m_others.back().to = at + length;
        return true;
    }
    if (m_others.size() >= kMaxOtherRuns)
        return false;
    m_others.push_back({at, at + length});
    return true;
}

size_t OggGate::OtherRunFrom(int64_t pos) const
{
    const auto run = std::upper_bound(m_others.begin(), m_others.end(), pos,
                                      [](int64_t p, const Run& r) { return p < r.to; });
    return static_cast<size_t>(run - m_others.begin());
}

size_t OggGate::ReadFor(int64_t pos, const Chunk& chunk)
{
    // A decoder's bisection reads a page or two here and there (libvorbisfile's open of a chain
    // does so for every link); a play reads on, more and more.
    const bool readingOn = chunk.got > 0 && pos == chunk.at + static_cast<int64_t>(chunk.got);
    return readingOn ? std::min(kChunkBytes, 2 * std::max(chunk.got, kAheadBytes)) : kAheadBytes;
}

void OggGate::ReadInto(const ReadAt& read, int64_t at, Chunk& chunk, size_t bytes) const
{
    // Never a byte past where the data is known to end.
    const size_t want = static_cast<size_t>(std::clamp<int64_t>(Limit() - at, 0, static_cast<int64_t>(bytes)));
    const long got = want > 0 ? read(at, chunk.bytes.data(), want) : 0;
    chunk.at = chunk.from = chunk.blankTo = chunk.served = at;
    chunk.got = got > 0 ? static_cast<size_t>(got) : 0;
    chunk.pageAt = -1;
}

void OggGate::Check(const Chunk& chunk)
{
    const int64_t chunkEnd = chunk.at + static_cast<int64_t>(chunk.got);
    // Bytes short of a whole page are the data's end only where the file ends.
    const bool toTheFileEnd = chunkEnd >= m_size;
    while (m_checked < Limit() && m_checked >= chunk.at && m_checked < chunkEnd) {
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
        const OggStreamRule::eVerdict verdict = m_rule.Take(page, length);
        if (verdict != OggStreamRule::eVerdict::kTaken)
            return StopAt(m_checked, Why(verdict));
        if (m_streams == eStreams::kVorbis && !m_rule.OnVorbisStream(page) &&
            !NoteOther(m_checked, static_cast<int64_t>(length)))
            return StopAt(m_checked, TooManyOtherRuns());
        m_checked += static_cast<int64_t>(length);
    }
    if (!m_stopped && m_checked == m_size)
        m_end = m_size;
}

void OggGate::CheckUpTo(const ReadAt& read, int64_t pos, Chunk& chunk)
{
    while (m_checked <= pos && m_checked < Limit()) {
        // A long walk ends where it stands when the game is to quit: the data reads as ending
        // there until it is asked for again.
        if (GameToQuit())
            return;
        const int64_t from = m_checked;
        ReadInto(read, from, chunk);
        Check(chunk);
        // A chunk holds a whole page: none there, and the file is shorter than it was.
        if (m_checked == from && m_checked < Limit())
            StopAt(from, "where the file ends");
    }
}

OggGate::eAhead OggGate::Ahead(const ReadAt& read, int64_t pos, Chunk& chunk)
{
    const bool atAPage = pos == chunk.pageAt;
    int64_t page = pos;
    const uint32_t bareBefore = atAPage ? chunk.bareAhead : 0;
    if (atAPage)
        ReadInto(read, pos, chunk, ReadFor(pos, chunk));
    else if ((page = FirstPageFrom(read, pos, chunk)) < 0)
        return eAhead::kUnknown;
    const int64_t chunkEnd = chunk.at + static_cast<int64_t>(chunk.got);
    const char* fails = nullptr;
    int64_t at = page;
    uint32_t bare = bareBefore;
    while (at < chunkEnd) {
        const unsigned char* p = chunk.bytes.data() + (at - chunk.at);
        const size_t avail = static_cast<size_t>(chunkEnd - at);
        const bool readable = oggpage::HeaderReadable(p, avail);
        const size_t length = readable ? oggpage::Length(p, avail) : 0;
        if (readable && length == 0) {
            fails = "where no page follows";
            break;
        }
        if (!readable || length > avail) {
            if (chunkEnd >= m_size)
                fails = "where its last page is cut short";
            break;
        }
        if (oggpage::WholeLength(p, avail) != length) {
            fails = "where a page's checksum fails";
            break;
        }
        // A page that begins a stream may begin the next link, one of another stream may be a
        // later link's: only the frontier can tell, and it counts the streams and links the
        // decoder gets to see.
        if (!m_rule.MayComeLater(p))
            break;
        // Only the frontier hands on what is not the Vorbis stream's, and counts what ends no
        // packet.
        if (m_streams == eStreams::kVorbis && !m_rule.OnVorbisStream(p))
            break;
        if (!oggpage::EndsAPacketWithBytes(p) && ++bare > OggStreamRule::kMaxBarePages)
            break;
        at += static_cast<int64_t>(length);
    }
    // A page found by looking from anywhere is no place the data is known to go through.
    if (fails && (at > page || atAPage))
        StopAt(at, fails);
    if (at == page)
        return fails && atAPage ? eAhead::kNone : eAhead::kUnknown;
    chunk.from = pos;
    chunk.blankTo = page;
    chunk.served = at;
    chunk.pageAt = at;
    chunk.bareAhead = bare;
    return eAhead::kServed;
}

int64_t OggGate::FirstPageFrom(const ReadAt& read, int64_t pos, Chunk& chunk) const
{
    // Valid data begins a page within a page's length of anywhere.
    const int64_t last = pos + static_cast<int64_t>(oggpage::kMaxPageBytes);
    // The look back's chunk serves the decoder's own look at the file's end.
    if (pos < chunk.at || pos >= chunk.at + static_cast<int64_t>(chunk.got))
        ReadInto(read, pos, chunk, kAheadBytes);
    bool readOn = false;
    for (int64_t c = pos; c <= last;) {
        const int64_t end = chunk.at + static_cast<int64_t>(chunk.got);
        const size_t avail = static_cast<size_t>(std::max<int64_t>(end - c, 0));
        const unsigned char* p = chunk.bytes.data() + (c - chunk.at);
        if (avail > 0 && (p[0] != 'O' || (avail >= 4 && std::memcmp(p, "OggS", 4) != 0))) {
            ++c;
            continue;
        }
        const bool readable = oggpage::HeaderReadable(p, avail);
        const size_t length = readable ? oggpage::Length(p, avail) : 0;
        if (readable && length > 0 && length <= avail) {
            if (oggpage::WholeLength(p, avail) == length)
                return c;
            ++c;
            continue;
        }
        if (readable && length == 0) {
            ++c;
            continue;
        }
        // What was read ends before the page (or the look) does: once, a chunk from there on.
        // The bytes before stay served as zeros.
        if (readOn || end >= Limit() || chunk.got == 0)
            return -1;
        readOn = true;
        ReadInto(read, c, chunk);
    }
    return -1;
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
            if (m_streams == eStreams::kVorbis && !m_rule.BeganWithVorbis(oggpage::Serial(tail + at)))
                return false;
            // The last page alone is handed on unchecked: the look cannot tell whose the pages
            // before it are, nor count them; they are served as any read ahead is.
            m_end = start + static_cast<int64_t>(at + length);
            m_lookedFrom = start + static_cast<int64_t>(at);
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
    m_checked = std::min(m_checked, at);
    m_end = at;
    m_lookedFrom = -1;
    Tell(at, why);
}

void OggGate::Tell(int64_t at, const char* why)
{
    if (m_told || at >= m_size)
        return;
    m_told = true;
    {
        Told& told = TheTold();
        std::lock_guard lock(told.mutex);
        if (!told.files.emplace(m_name, m_size).second)
            return;
    }
    LogDataFileLine("Ogg data read up to byte " + std::to_string(at) + " of " + std::to_string(m_size) + ", " + why + ": " +
                    m_name);
}

} // namespace plat
