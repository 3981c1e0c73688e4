// Ogg Vorbis sounds: opened from memory and decoded to the end as the mixer does, seeked, and
// measured from their pages as the sound engine measures a file.
#include "Engine/dev/sound/getOggFileDuration.h"
#include "fuzz/FuzzSupport.h"
#include "platform/audio/OggProbe.h"
#include "platform/audio/VorbisSource.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Setup(argc, argv);
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (auto source = plat::VorbisSource::OpenMemory(data, size)) {
        std::vector<float> buffer(2 * 1024);
        // A damaged stream may decode for a long time; a bounded number of reads is enough.
        for (int reads = 0; reads < 256; ++reads)
            if (source->ReadStereo(buffer.data(), 1024) <= 0)
                break;
        source->SeekFrame(source->TotalFrames() / 2);
        source->ReadStereo(buffer.data(), 1024);
        source->SeekFrame(-1);
        source->SeekFrame(source->TotalFrames() + 1);
    }
    const std::string path = fuzz::WriteFile("sound.ogg", data, size);
    plat::OggDurationMs(path);
    getOggFileDuration(fuzz::Wide(path).c_str());
    return 0;
}
