#include "platform/audio/OggProbe.h"

#include "platform/os/OggDataFile.h"

#include <oggz/oggz.h>
#include <oggz/oggz_io.h>

#include <cstdio>
#include <cstring>

namespace plat {

namespace {

constexpr long kChunkBytes = 1024000;

struct ProbeState {
    bool skeleton = false;
    int64_t presentationNum = 0;
    int64_t presentationDen = 0;
};

int64_t ReadLE64(const unsigned char* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return static_cast<int64_t>(v);
}

int OnPage(OGGZ*, const ogg_page* page, long, void* user)
{
    auto* state = static_cast<ProbeState*>(user);
    // The skeleton's head packet: "fishead\0", version, then the presentation time as a
    // 64-bit numerator and denominator.
    if (ogg_page_bos(const_cast<ogg_page*>(page)) && page->body_len >= 28
        && std::memcmp(page->body, "fishead", 7) == 0) {
        state->skeleton = true;
        state->presentationNum = ReadLE64(page->body + 12);
        state->presentationDen = ReadLE64(page->body + 20);
    }
    return OGGZ_CONTINUE;
}

int OnPacket(OGGZ*, oggz_packet*, long, void*)
{
    return OGGZ_CONTINUE;
}

// The file stays ours: oggz reads it through these and never closes it.
size_t IoRead(void* user, void* buffer, size_t n)
{
    return static_cast<OggDataFile*>(user)->Read(buffer, n);
}

int IoSeek(void* user, long offset, int whence)
{
    return static_cast<OggDataFile*>(user)->Seek(offset, whence) ? 0 : -1;
}

long IoTell(void* user)
{
    return static_cast<long>(static_cast<OggDataFile*>(user)->Tell());
}

} // namespace

int64_t OggDurationMs(const std::string& path)
{
    // Every page is read for the length: a sound's bound. Reads end with the Ogg data, which
    // lies within the size the file had when opened, however it changes meanwhile.
    OggDataFile file = OggDataFile::Open(path, datakind::kSound);
    if (!file)
        return -1;
    OggDataFile::Call call(file);
    OGGZ* oggz = oggz_new(OGGZ_READ | OGGZ_AUTO);
    if (!oggz)
        return -1;
    oggz_io_set_read(oggz, IoRead, &file);
    oggz_io_set_seek(oggz, IoSeek, &file);
    oggz_io_set_tell(oggz, IoTell, &file);
    ProbeState state;
    oggz_set_read_page(oggz, -1, OnPage, &state);
    oggz_set_read_callback(oggz, -1, OnPacket, &state);
    while (oggz_read(oggz, kChunkBytes) > 0) {
    }
    int64_t durationMs = oggz_tell_units(oggz);
    // A skeleton whose denominator is 0 carries no usable presentation time.
    if (state.skeleton && state.presentationDen != 0 && durationMs >= 0)
        durationMs -= state.presentationNum * 1000 / state.presentationDen;
    oggz_close(oggz);
    return durationMs;
}

} // namespace plat
