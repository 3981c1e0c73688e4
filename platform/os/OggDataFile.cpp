/*
 * Serves Ogg bytes from a file or a memory block through a gate that decides how far the data may
 * be read. Read copies out of the current chunk and asks the gate to fill it again when the
 * position leaves it; the gate fetches raw bytes back through Source and ReadAt. The gate may be
 * shared between readers, while chunk and position belong to one reader.
 */
#include "platform/os/OggDataFile.h"

#include <algorithm>
#include <fcntl.h>
#include <cstdio>
#include <cstring>

namespace plat {
namespace {

std::shared_ptr<OggGate> GateFor(std::shared_ptr<OggGate> gate, const std::string& name, int64_t size,
                                 OggGate::eStreams streams)
{
    // The name is not compared, so the caller must pass a gate that belongs to the same stream.
    if (gate && gate->Size() == size && gate->Streams() == streams)
        return gate;
    return std::make_shared<OggGate>(name, size, streams);
}

} // namespace

OggDataFile OggDataFile::Open(const std::string& path, const DataKind& kind, std::shared_ptr<OggGate> gate,
                              OggGate::eStreams streams)
{
    OggDataFile ogg;
    ogg.m_file = DataFile::Open(path, kind);
    if (!ogg.m_file)
        return ogg;
    ogg.m_gate = GateFor(std::move(gate), path, ogg.m_file.Size(), streams);
    ogg.m_chunk = std::make_unique<OggGate::Chunk>();
    // An open reads a chunk at the start and one at the end; the kernel's read-ahead behind the
    // first would bring in a megabyte of each track the start never plays. A play reading on
    // turns it back on (Read).
    ::posix_fadvise(ogg.m_file.Descriptor(), 0, 0, POSIX_FADV_RANDOM);
    return ogg;
}

OggDataFile OggDataFile::OpenMemory(const uint8_t* data, size_t size, const std::string& name, std::shared_ptr<OggGate> gate,
                                    OggGate::eStreams streams)
{
    OggDataFile ogg;
    // Without data no gate is set, and the reader counts as not open.
    if (!data)
        return ogg;
    ogg.m_data = data;
    ogg.m_dataSize = size;
    ogg.m_gate = GateFor(std::move(gate), name, static_cast<int64_t>(size), streams);
    ogg.m_chunk = std::make_unique<OggGate::Chunk>();
    return ogg;
}

long OggDataFile::ReadAt(int64_t offset, void* buffer, size_t bytes) const
{
    if (!m_data)
        return m_file.ReadAt(offset, buffer, bytes);
    if (offset < 0 || static_cast<uint64_t>(offset) >= m_dataSize)
        return 0;
    // Cut at the end of the block: at offset 90 of 100 bytes, a request for 20 copies 10.
    const size_t n = std::min(bytes, m_dataSize - static_cast<size_t>(offset));
    std::memcpy(buffer, m_data + offset, n);
    return static_cast<long>(n);
}

// The function captures this reader's address, so it is made afresh for each call and must not be
// kept across a move of the reader.
OggGate::ReadAt OggDataFile::Source() const
{
    // Holds a pointer only: no allocation.
    return [this](int64_t offset, void* buffer, size_t bytes) { return ReadAt(offset, buffer, bytes); };
}

int64_t OggDataFile::End()
{
    return m_gate ? m_gate->End(Source(), *m_chunk) : 0;
}

size_t OggDataFile::Read(void* buffer, size_t bytes)
{
    if (!m_gate)
        return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < bytes) {
        if (!m_chunk->Holds(m_pos)) {
            // The position sits exactly at the end of the last chunk, so this is a play going on
            // and not a jump. With a chunk at 0 holding 65536 bytes, position 65536 qualifies; a
            // seek to 200000 does not. m_readingOn limits the advice to one call.
            if (!m_readingOn && !m_data && m_chunk->got > 0 && m_pos == m_chunk->at + static_cast<int64_t>(m_chunk->got)) {
                m_readingOn = true;
                ::posix_fadvise(m_file.Descriptor(), 0, 0, POSIX_FADV_NORMAL);
            }
            if (!m_gate->Fill(Source(), m_pos, *m_chunk))
                break;
        }
        // Bytes before blankTo are handed out as zeros, the others from the chunk up to served. At
        // position 100 with blankTo 160, a request for 200 bytes gets 60 zeros in this pass and
        // goes on from 160 in the next.
        const bool blank = m_pos < m_chunk->blankTo;
        const int64_t upTo = blank ? m_chunk->blankTo : m_chunk->served;
        const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(bytes - done), upTo - m_pos));
        if (blank)
            std::memset(out + done, 0, n);
        else
            std::memcpy(out + done, m_chunk->bytes.data() + (m_pos - m_chunk->at), n);
        done += n;
        m_pos += static_cast<int64_t>(n);
    }
    return done;
}

bool OggDataFile::Seek(int64_t offset, int whence)
{
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = m_pos;
    else if (whence == SEEK_END)
        base = End();
    else if (whence != SEEK_SET)
        return false;
    // Compared this way round, a negative offset is refused before any sum is formed: from base
    // 100, -100 reaches the start and -101 fails.
    if (offset < -base)
        return false;
    // Past where the data is known to end there is nothing to find.
    const int64_t known = m_gate ? m_gate->KnownEnd() : 0;
    // A negative known end means it has not been found yet, and the seek is then allowed without
    // searching for it.
    if (known >= 0 && base + offset > known)
        return false;
    m_pos = base + offset;
    return true;
}

} // namespace plat
