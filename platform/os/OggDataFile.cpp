#include "platform/os/OggDataFile.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <cstdio>
#include <cstring>

namespace plat {
namespace {

std::atomic<OggDataFile::CallWatch> g_callWatch{nullptr};

// What valid files cost a call, counted as CallBudget counts (served, read, and a charge a read):
// a pass over a track (a play, its length) about 2.1 times its size; a seek far less; the video's
// open about 3.3 times when its last pages are another stream's (the pages checked, then looked
// back over); libvorbisfile's open of a chain about 430 KiB a link however short the links (it
// bisects for each link's end and looks back for its last page), up to the gate's 256 links.
// Twice as much leaves room for a decoder that reads a little differently.
constexpr int64_t kBudgetPerByte = 8;
constexpr int64_t kBudgetBytes = int64_t(128) << 20;

std::shared_ptr<OggGate> GateFor(std::shared_ptr<OggGate> gate, const std::string& name, int64_t size,
                                 OggGate::eStreams streams)
{
    if (gate && gate->Size() == size && gate->Streams() == streams)
        return gate;
    return std::make_shared<OggGate>(name, size, streams);
}

} // namespace

int64_t OggDataFile::CallBudget(int64_t size)
{
    return kBudgetPerByte * std::max<int64_t>(size, 0) + kBudgetBytes;
}

void OggDataFile::SetCallWatch(CallWatch watch)
{
    g_callWatch.store(watch);
}

OggDataFile::Call::Call(OggDataFile& file)
    : m_file(file)
{
    m_file.BeginCall(true);
}

OggDataFile::Call::~Call()
{
    m_file.EndCall();
}

void OggDataFile::BeginCall(bool asked)
{
    if (m_call.depth++ > 0)
        return;
    m_call.ended = false;
    m_call.cost = {m_gate ? m_gate->Size() : 0, 0, 0, 0, asked};
    m_call.before = OggGate::SetStopHere({&CallStops, this});
}

void OggDataFile::EndCall()
{
    if (--m_call.depth > 0)
        return;
    OggGate::SetStopHere(m_call.before);
    // A walk the budget stopped within the gate is said here.
    CallGoesOn();
    if (const CallWatch watch = g_callWatch.load())
        watch(m_call.cost);
}

bool OggDataFile::CallStops(const void* file)
{
    const auto* ogg = static_cast<const OggDataFile*>(file);
    return ogg->m_call.ended || Charged(ogg->m_call.cost) > CallBudget(ogg->m_call.cost.size);
}

bool OggDataFile::CallGoesOn()
{
    if (m_call.ended)
        return false;
    // Not the data's end: the next call reads on.
    if (OggGate::GameToQuit()) {
        m_call.ended = true;
        return false;
    }
    const int64_t budget = CallBudget(m_call.cost.size);
    if (Charged(m_call.cost) <= budget)
        return true;
    m_call.ended = true;
    if (m_gate)
        m_gate->SayEndedAt(m_pos, "where one call of a decoder on it took more than " + std::to_string(budget) + " bytes");
    return false;
}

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
    if (!data)
        return ogg;
    ogg.m_data = data;
    ogg.m_dataSize = size;
    ogg.m_gate = GateFor(std::move(gate), name, static_cast<int64_t>(size), streams);
    ogg.m_chunk = std::make_unique<OggGate::Chunk>();
    return ogg;
}

long OggDataFile::ReadAt(int64_t offset, void* buffer, size_t bytes)
{
    long got = 0;
    if (!m_data) {
        got = m_file.ReadAt(offset, buffer, bytes);
    } else if (offset >= 0 && static_cast<uint64_t>(offset) < m_dataSize) {
        const size_t n = std::min(bytes, m_dataSize - static_cast<size_t>(offset));
        std::memcpy(buffer, m_data + offset, n);
        got = static_cast<long>(n);
    }
    m_call.cost.read += std::max<long>(got, 0);
    return got;
}

OggGate::ReadAt OggDataFile::Source()
{
    // Holds a pointer only: no allocation.
    return [this](int64_t offset, void* buffer, size_t bytes) { return ReadAt(offset, buffer, bytes); };
}

int64_t OggDataFile::End()
{
    if (!m_gate)
        return 0;
    BeginCall(false);
    ++m_call.cost.reads;
    const int64_t end = m_gate->End(Source(), *m_chunk);
    EndCall();
    return end;
}

size_t OggDataFile::Read(void* buffer, size_t bytes)
{
    if (!m_gate)
        return 0;
    BeginCall(false);
    ++m_call.cost.reads;
    auto* out = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < bytes) {
        if (!CallGoesOn())
            break;
        if (!m_chunk->Holds(m_pos)) {
            if (!m_readingOn && !m_data && m_chunk->got > 0 && m_pos == m_chunk->at + static_cast<int64_t>(m_chunk->got)) {
                m_readingOn = true;
                ::posix_fadvise(m_file.Descriptor(), 0, 0, POSIX_FADV_NORMAL);
            }
            if (!m_gate->Fill(Source(), m_pos, *m_chunk))
                break;
        }
        const bool blank = m_pos < m_chunk->blankTo;
        const int64_t upTo = blank ? m_chunk->blankTo : m_chunk->served;
        const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(bytes - done), upTo - m_pos));
        if (blank)
            std::memset(out + done, 0, n);
        else
            std::memcpy(out + done, m_chunk->bytes.data() + (m_pos - m_chunk->at), n);
        done += n;
        m_pos += static_cast<int64_t>(n);
        m_call.cost.served += static_cast<int64_t>(n);
    }
    EndCall();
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
    if (offset < -base)
        return false;
    // Past where the data is known to end there is nothing to find.
    const int64_t known = m_gate ? m_gate->KnownEnd() : 0;
    if (known >= 0 && base + offset > known)
        return false;
    m_pos = base + offset;
    return true;
}

} // namespace plat
