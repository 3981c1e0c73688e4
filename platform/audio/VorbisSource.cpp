#include "platform/audio/VorbisSource.h"

#include "platform/os/OggDataFile.h"
#include "platform/os/OggExtent.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace plat {

struct VorbisSource::Impl {
    OggVorbis_File vf{};
    bool vfOpen = false;
    OggDataFile file;
    const uint8_t* data = nullptr;
    size_t size = 0; // up to the end of the Ogg data
    size_t pos = 0;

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

size_t MemRead(void* ptr, size_t size, size_t count, void* source)
{
    auto* impl = static_cast<VorbisSource::Impl*>(source);
    if (size == 0 || impl->pos >= impl->size)
        return 0;
    size_t items = std::min(count, (impl->size - impl->pos) / size);
    std::memcpy(ptr, impl->data + impl->pos, items * size);
    impl->pos += items * size;
    return items;
}

int MemSeek(void* source, ogg_int64_t offset, int whence)
{
    auto* impl = static_cast<VorbisSource::Impl*>(source);
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<int64_t>(impl->pos);
    else if (whence == SEEK_END)
        base = static_cast<int64_t>(impl->size);
    int64_t target = base + offset;
    if (target < 0 || target > static_cast<int64_t>(impl->size))
        return -1;
    impl->pos = static_cast<size_t>(target);
    return 0;
}

int MemClose(void*)
{
    return 0;
}

long MemTell(void* source)
{
    return static_cast<long>(static_cast<VorbisSource::Impl*>(source)->pos);
}

} // namespace

VorbisSource::VorbisSource(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

VorbisSource::~VorbisSource() = default;

std::unique_ptr<VorbisSource> VorbisSource::OpenFile(const std::string& path, const DataKind& kind, int64_t dataEnd)
{
    auto impl = std::make_unique<Impl>();
    impl->file = OggDataFile::Open(path, kind, dataEnd);
    if (!impl->file)
        return nullptr;
    ov_callbacks cb{FileRead, FileSeek, nullptr, FileTell};
    if (ov_open_callbacks(&impl->file, &impl->vf, nullptr, 0, cb) != 0)
        return nullptr;
    impl->vfOpen = true;
    std::unique_ptr<VorbisSource> src(new VorbisSource(std::move(impl)));
    if (!src->ReadInfo())
        return nullptr;
    return src;
}

std::unique_ptr<VorbisSource> VorbisSource::OpenMemory(const uint8_t* data, size_t size)
{
    if (!data || size == 0)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->data = data;
    impl->size = static_cast<size_t>(OggExtent::Find(
        [data, size](int64_t offset, void* buffer, size_t bytes) -> long {
            if (offset < 0 || static_cast<uint64_t>(offset) >= size)
                return 0;
            const size_t n = std::min(bytes, size - static_cast<size_t>(offset));
            std::memcpy(buffer, data + offset, n);
            return static_cast<long>(n);
        },
        static_cast<int64_t>(size), "a sound in memory"));
    ov_callbacks cb{MemRead, MemSeek, MemClose, MemTell};
    if (ov_open_callbacks(impl.get(), &impl->vf, nullptr, 0, cb) != 0)
        return nullptr;
    impl->vfOpen = true;
    std::unique_ptr<VorbisSource> src(new VorbisSource(std::move(impl)));
    if (!src->ReadInfo())
        return nullptr;
    return src;
}

int64_t VorbisSource::DataEnd() const
{
    return m_impl->data ? static_cast<int64_t>(m_impl->size) : m_impl->file.End();
}

bool VorbisSource::ReadInfo()
{
    vorbis_info* info = ov_info(&m_impl->vf, -1);
    if (!info || info->channels < 1 || info->rate < 1)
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
