#include "platform/audio/VorbisSource.h"

#include "platform/os/OggDataFile.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace plat {

struct VorbisSource::Impl {
    OggVorbis_File vf{};
    bool vfOpen = false;
    OggDataFile file;

    ~Impl()
    {
        if (vfOpen)
            ov_clear(&vf);
    }
};

namespace {

// The file is the source's own and closes with it.
size_t FileRead(void* ptr, size_t size, size_t count, void* source)
{
    if (size == 0)
        return 0;
    return static_cast<OggDataFile*>(source)->Read(ptr, size * count) / size;
}

int FileSeek(void* source, ogg_int64_t offset, int whence)
{
    return static_cast<OggDataFile*>(source)->Seek(offset, whence) ? 0 : -1;
}

long FileTell(void* source)
{
    return static_cast<long>(static_cast<OggDataFile*>(source)->Tell());
}

} // namespace

VorbisSource::VorbisSource(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

VorbisSource::~VorbisSource() = default;

std::unique_ptr<VorbisSource> VorbisSource::OpenFile(const std::string& path, const DataKind& kind,
                                                     std::shared_ptr<OggGate> gate)
{
    // libvorbisfile is handed its own stream's pages alone: see OggGate.
    return Open(OggDataFile::Open(path, kind, std::move(gate), OggGate::eStreams::kVorbis));
}

std::unique_ptr<VorbisSource> VorbisSource::OpenMemory(const uint8_t* data, size_t size, std::shared_ptr<OggGate> gate)
{
    if (!data || size == 0)
        return nullptr;
    return Open(OggDataFile::OpenMemory(data, size, "a sound in memory", std::move(gate), OggGate::eStreams::kVorbis));
}

std::unique_ptr<VorbisSource> VorbisSource::Open(OggDataFile file)
{
    if (!file)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->file = std::move(file);
    ov_callbacks cb{FileRead, FileSeek, nullptr, FileTell};
    if (ov_open_callbacks(&impl->file, &impl->vf, nullptr, 0, cb) != 0)
        return nullptr;
    impl->vfOpen = true;
    // libvorbisfile leaves a chain of links opened at its last link's data: a play starts at
    // the first link's first frame.
    if (ov_streams(&impl->vf) > 1 && ov_pcm_seek(&impl->vf, 0) != 0)
        return nullptr;
    std::unique_ptr<VorbisSource> src(new VorbisSource(std::move(impl)));
    if (!src->ReadInfo())
        return nullptr;
    return src;
}

const std::shared_ptr<OggGate>& VorbisSource::Gate() const
{
    return m_impl->file.Gate();
}

bool VorbisSource::ReadInfo()
{
    vorbis_info* info = ov_info(&m_impl->vf, -1);
    // The head's rate is any 32-bit number; the mix steps through a voice by its rate as an int.
    if (!info || info->channels < 1 || info->rate < 1 || info->rate > INT_MAX)
        return false;
    m_rate = static_cast<int>(info->rate);
    m_channels = info->channels;
    ogg_int64_t total = ov_pcm_total(&m_impl->vf, -1);
    m_totalFrames = total > 0 ? total : 0;
    return true;
}

int VorbisSource::ReadStereo(float* out, int maxFrames)
{
    int done = 0;
    int holes = 0;
    while (done < maxFrames) {
        float** pcm = nullptr;
        int link = 0;
        long got = ov_read_float(&m_impl->vf, &pcm, maxFrames - done, &link);
        if (got == OV_HOLE && ++holes < 8)
            continue; // a gap in the data: the decoder picks up after it
        if (got < 0)
            return done > 0 ? done : -1;
        if (got == 0)
            break;
        vorbis_info* info = ov_info(&m_impl->vf, link);
        int channels = info ? info->channels : 1;
        const float* left = pcm[0];
        const float* right = channels > 1 ? pcm[1] : pcm[0];
        float* dst = out + static_cast<size_t>(done) * 2;
        for (long i = 0; i < got; ++i) {
            dst[2 * i] = left[i];
            dst[2 * i + 1] = right[i];
        }
        done += static_cast<int>(got);
        // One packet per call keeps the work per mix step even.
        break;
    }
    return done;
}

bool VorbisSource::SeekFrame(int64_t frame)
{
    if (frame < 0)
        frame = 0;
    if (m_totalFrames > 0 && frame > m_totalFrames)
        frame = m_totalFrames;
    return ov_pcm_seek(&m_impl->vf, frame) == 0;
}

} // namespace plat
