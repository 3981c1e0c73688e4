#include "platform/audio/OggProbe.h"

#include "platform/audio/OggProbeFeed.h"
#include "platform/os/CheckedMath.h"
#include "platform/os/OggDataFile.h"

#include <oggz/oggz.h>
#include <oggz/oggz_io.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace plat {

namespace {

constexpr long kChunkBytes = 1024000;

struct ProbeState {
    // The sample rate of each Vorbis stream met: what its granule positions count.
    std::vector<std::pair<long, int64_t>> vorbisRates;
    // The time of the last page of a Vorbis stream that carries a granule position.
    int64_t lastMs = -1;
    bool skeleton = false;
    int64_t presentationNum = 0;
    int64_t presentationDen = 0;
    int64_t packets = 0;
};

int64_t ReadLE64(const unsigned char* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return static_cast<int64_t>(v);
}

int64_t ReadLE32(const unsigned char* p)
{
    return static_cast<int64_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// The time is ours, not liboggz's: its own divides the granule position by whatever rate a head
// says, -1 included.
int OnPage(OGGZ*, const ogg_page* page, long serial, void* user)
{
    auto* state = static_cast<ProbeState*>(user);
    auto* og = const_cast<ogg_page*>(page);
    if (ogg_page_bos(og)) {
        // The skeleton's head packet: "fishead\0", version, then the presentation time as a
        // 64-bit numerator and denominator.
        if (page->body_len >= 28 && std::memcmp(page->body, "fishead", 7) == 0) {
            state->skeleton = true;
            state->presentationNum = ReadLE64(page->body + 12);
            state->presentationDen = ReadLE64(page->body + 20);
        }
        // A Vorbis head: type 1, "vorbis", version, channels, then the rate.
        if (page->body_len >= 16 && std::memcmp(page->body, "\x01vorbis", 7) == 0)
            if (const int64_t rate = ReadLE32(page->body + 12); rate > 0)
                state->vorbisRates.emplace_back(serial, rate);
    }
    const int64_t granule = ogg_page_granulepos(og);
    if (granule < 0)
        return OGGZ_CONTINUE;
    // The latest stream of the serial: links chained may reuse one.
    for (auto it = state->vorbisRates.rbegin(); it != state->vorbisRates.rend(); ++it)
        if (it->first == serial) {
            // A granule position whose time does not fit is no time: the page is passed by.
            if (const std::optional<int64_t> ms = MulDiv(granule, 1000, it->second))
                state->lastMs = *ms;
            break;
        }
    return OGGZ_CONTINUE;
}

int OnPacket(OGGZ*, oggz_packet*, long, void* user)
{
    ++static_cast<ProbeState*>(user)->packets;
    return OGGZ_CONTINUE;
}

// The file stays ours: oggz reads it through these and never closes it.
size_t IoRead(void* user, void* buffer, size_t n)
{
    return static_cast<OggProbeFeed*>(user)->Read(buffer, n);
}

// The feed knows where pages begin by reading on: it stays where it is.
int IoSeek(void* user, long offset, int whence)
{
    const int64_t at = static_cast<OggProbeFeed*>(user)->Tell();
    return (whence == SEEK_CUR && offset == 0) || (whence == SEEK_SET && offset == at) ? 0 : -1;
}

long IoTell(void* user)
{
    return static_cast<long>(static_cast<OggProbeFeed*>(user)->Tell());
}

} // namespace

int64_t OggDurationMs(const std::string& path)
{
    return OggDurationMs(path, nullptr);
}

int64_t OggDurationMs(const std::string& path, OggProbeWork* work)
{
    // Every page is read for the length: a sound's bound. Reads end with the Ogg data, which
    // lies within the size the file had when opened, however it changes meanwhile.
    OggDataFile file = OggDataFile::Open(path, datakind::kSound);
    if (!file)
        return -1;
    OggDataFile::Call call(file);
    OGGZ* oggz = oggz_new(OGGZ_READ);
    if (!oggz)
        return -1;
    OggProbeFeed feed(file);
    oggz_io_set_read(oggz, IoRead, &feed);
    oggz_io_set_seek(oggz, IoSeek, &feed);
    oggz_io_set_tell(oggz, IoTell, &feed);
    ProbeState state;
    oggz_set_read_page(oggz, -1, OnPage, &state);
    oggz_set_read_callback(oggz, -1, OnPacket, &state);
    while (oggz_read(oggz, kChunkBytes) > 0) {
    }
    oggz_close(oggz);
    if (work)
        *work = {feed.Tell(), state.packets, feed.EmptyPackets()};
    // Pages liboggz could not take end the data early: what it measured is no length. A chain is
    // measured by its first link.
    const OggProbeFeed::eCut cut = feed.Cut();
    if (cut != OggProbeFeed::eCut::kNone && cut != OggProbeFeed::eCut::kNextLink)
        return -1;
    int64_t durationMs = state.lastMs;
    // A skeleton's presentation time is taken off only where it is a time within the length;
    // any other (a denominator of 0, a quotient past 64 bits, before the start) is none.
    if (state.skeleton && durationMs >= 0)
        if (const std::optional<int64_t> presentationMs = MulDiv(state.presentationNum, 1000, state.presentationDen);
            presentationMs && *presentationMs >= 0 && *presentationMs <= durationMs)
            durationMs -= *presentationMs;
    return durationMs;
}

} // namespace plat
