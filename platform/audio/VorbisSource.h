#pragma once
#include "platform/os/DataKind.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

// One Ogg Vorbis decoder over a file or a block of memory, giving stereo float frames (mono
// is doubled, a third channel and beyond are dropped).
class VorbisSource {
public:
    // nullptr when the file is missing, over the kind's bound or not Ogg Vorbis. A stream's
    // kind for music, kSound for a sound decoded whole. dataEnd: where its Ogg data ends, as an
    // earlier open found (DataEnd()), so that it is not looked for again; -1 finds it.
    static std::unique_ptr<VorbisSource> OpenFile(const std::string& path, const DataKind& kind, int64_t dataEnd = -1);
    // The bytes must stay alive and unchanged as long as the source.
    static std::unique_ptr<VorbisSource> OpenMemory(const uint8_t* data, size_t size);

    ~VorbisSource();
    VorbisSource(const VorbisSource&) = delete;
    VorbisSource& operator=(const VorbisSource&) = delete;

    int Rate() const { return m_rate; }
    int Channels() const { return m_channels; }
    int64_t TotalFrames() const { return m_totalFrames; }
    // Where the Ogg data it reads ends, in bytes.
    int64_t DataEnd() const;

    // Decodes up to maxFrames frames into out (2 floats per frame). 0 at the end of the data,
    // negative on a damaged stream that cannot go on. Allocates nothing of its own.
    int ReadStereo(float* out, int maxFrames);
    bool SeekFrame(int64_t frame);

    struct Impl; // decoder state, kept out of this header

private:
    explicit VorbisSource(std::unique_ptr<Impl> impl);
    bool ReadInfo();

    std::unique_ptr<Impl> m_impl;
    int m_rate = 0;
    int m_channels = 0;
    int64_t m_totalFrames = 0;
};

} // namespace plat
