#include "platform/audio/OggProbe.h"

#include "platform/os/DataFile.h"

#include <oggz/oggz.h>
#include <oggz/oggz_io.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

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

// The file read to its end, never past its kind's bound even should it grow meanwhile.
struct ProbedFile {
    std::FILE* file = nullptr;
    int64_t left = 0; // bytes it may still give
    bool grew = false;
};

// The file stays ours: oggz reads it through these and never closes it.
size_t IoRead(void* user, void* buffer, size_t n)
{
    auto* probed = static_cast<ProbedFile*>(user);
    if (probed->left <= 0) {
        // One byte more than the bound allows: the file has grown since it was opened.
        char extra = 0;
        probed->grew = std::fread(&extra, 1, 1, probed->file) == 1;
        return 0;
    }
    const size_t got = std::fread(buffer, 1, std::min<int64_t>(static_cast<int64_t>(n), probed->left), probed->file);
    probed->left -= static_cast<int64_t>(got);
    return got;
}

int IoSeek(void* user, long offset, int whence)
{
    return std::fseek(static_cast<ProbedFile*>(user)->file, offset, whence);
}

long IoTell(void* user)
{
    return std::ftell(static_cast<ProbedFile*>(user)->file);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

int64_t OggDurationMs(const std::string& path)
{
    // The whole file is read for its length: a sound's bound.
    DataFile opened = DataFile::Open(path, datakind::kSound);
    ProbedFile probed;
    probed.left = opened.MaxBytes();
    std::unique_ptr<std::FILE, FileCloser> file(opened.ReleaseToStdio());
    if (!file)
        return -1;
    probed.file = file.get();
    OGGZ* oggz = oggz_new(OGGZ_READ | OGGZ_AUTO);
    if (!oggz)
        return -1;
    oggz_io_set_read(oggz, IoRead, &probed);
    oggz_io_set_seek(oggz, IoSeek, &probed);
    oggz_io_set_tell(oggz, IoTell, &probed);
    ProbeState state;
    oggz_set_read_page(oggz, -1, OnPage, &state);
    oggz_set_read_callback(oggz, -1, OnPacket, &state);
    while (oggz_read(oggz, kChunkBytes) > 0) {
    }
    if (probed.grew) {
        oggz_close(oggz);
        DataFile::ReportGrown(path, datakind::kSound);
        return -1;
    }
    int64_t durationMs = oggz_tell_units(oggz);
    // A skeleton whose denominator is 0 carries no usable presentation time.
    if (state.skeleton && state.presentationDen != 0 && durationMs >= 0)
        durationMs -= state.presentationNum * 1000 / state.presentationDen;
    oggz_close(oggz);
    return durationMs;
}

} // namespace plat
