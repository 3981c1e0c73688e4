#pragma once
#include "platform/os/DataKind.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

class OggDataFile;
class OggGate;

// One Ogg Vorbis decoder over a file or a block of memory, giving stereo float frames (mono
// is doubled, a third channel and beyond are dropped).
class VorbisSource {
public:
    // nullptr when the file is missing, over the kind's bound or not Ogg Vorbis. A stream's
    // kind for music, kSound for a sound decoded whole. gate: what an earlier open of the same
    // stream learnt of its data (Gate()), so that nothing is looked for or checked again.
    static std::unique_ptr<VorbisSource> OpenFile(const std::string& path, const DataKind& kind,
                                                  std::shared_ptr<OggGate> gate = nullptr);
    // The bytes must stay alive and unchanged as long as the source.
    static std::unique_ptr<VorbisSource> OpenMemory(const uint8_t* data, size_t size,
                                                    std::shared_ptr<OggGate> gate = nullptr);

    ~VorbisSource();
    VorbisSource(const VorbisSource&) = delete;
    VorbisSource& operator=(const VorbisSource&) = delete;

    int Rate() const { return m_rate; }
    int Channels() const { return m_channels; }
    int64_t TotalFrames() const { return m_totalFrames; }
    // What it learnt of its data, for the next open of the same stream.
    const std::shared_ptr<OggGate>& Gate() const;

    // Decodes up to maxFrames frames into out (2 floats per frame). 0 at the end of the data,
    // negative on a damaged stream that cannot go on. Allocates nothing of its own.
    int ReadStereo(float* out, int maxFrames);
    bool SeekFrame(int64_t frame);

    struct Impl; // decoder state, kept out of this header

private:
    explicit VorbisSource(std::unique_ptr<Impl> impl);
    static std::unique_ptr<VorbisSource> Open(OggDataFile file);
    bool ReadInfo();

    std::unique_ptr<Impl> m_impl;
    int m_rate = 0;
    int m_channels = 0;
    int64_t m_totalFrames = 0;
};

} // namespace plat
