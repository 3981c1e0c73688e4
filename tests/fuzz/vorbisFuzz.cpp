// Ogg Vorbis sounds, mutated a page and a field at a time (OggMutator): opened as the mixer
// opens a music stream, played to the end, looped, opened again with what the first open
// learnt, seeked; decoded whole from memory as an effect; measured from their pages as the
// sound engine measures a file. Every call that reads the file stays within its budget
// (OggCallOracle).
#include "Engine/dev/sound/getOggFileDuration.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/OggCallOracle.h"
#include "fuzz/OggMutator.h"
#include "platform/audio/OggProbe.h"
#include "platform/audio/VorbisSource.h"
#include "platform/os/DataKind.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// A track of many tiny packets plays for hours: the game decodes it as it plays, a run cannot.
constexpr int64_t kMaxPlayFrames = int64_t(1) << 22;

void Play(plat::VorbisSource& source, std::vector<float>& buffer)
{
    for (int64_t frames = 0; frames < kMaxPlayFrames;) {
        const int got = source.ReadStereo(buffer.data(), 1024);
        if (got <= 0)
            break;
        frames += got;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Setup(argc, argv);
    fuzz::QuietLog();
    if (!fuzz::WatchOggCalls())
        std::fputs("fuzz_vorbis: the Ogg reads tell no cost: the sanitizers are the only oracle\n", stderr);
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return fuzz::OggMutator::Mutate(data, size, maxSize, seed);
}

extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* a, size_t aSize, const uint8_t* b, size_t bSize,
                                            uint8_t* out, size_t maxOutSize, unsigned int seed)
{
    return fuzz::OggMutator::CrossOver(a, aSize, b, bSize, out, maxOutSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<float> buffer(2 * 1024);
    const std::string path = fuzz::WriteFile("sound.ogg", data, size);
    if (auto facts = plat::VorbisSource::OpenFile(path, plat::datakind::kStream)) {
        if (auto play = plat::VorbisSource::OpenFile(path, plat::datakind::kStream, facts->Gate())) {
            Play(*play, buffer);
            play->SeekFrame(0);
            Play(*play, buffer);
            // A last page may claim the most frames there are: the seek past the end stays within them.
            const int64_t total = play->TotalFrames();
            for (const int64_t frame : {total / 2, int64_t(-1), total < INT64_MAX ? total + 1 : total}) {
                play->SeekFrame(frame);
                play->ReadStereo(buffer.data(), 1024);
            }
        }
        // The next play of the stream starts from what the first open learnt.
        if (auto replay = plat::VorbisSource::OpenFile(path, plat::datakind::kStream, facts->Gate()))
            replay->ReadStereo(buffer.data(), 1024);
    }
    if (auto sound = plat::VorbisSource::OpenMemory(data, size))
        Play(*sound, buffer);
    plat::OggDurationMs(path);
    getOggFileDuration(fuzz::Wide(path).c_str());
    return 0;
}
