// Ogg Theora videos, mutated a page and a field at a time (OggMutator): opened by the video kit
// in its synchronous mode (the same decoding the worker threads run), measured, decoded, played
// on a timer, seeked and restarted, in both output modes. Every call that reads the file stays
// within its budget (OggCallOracle).
#include "fuzz/FuzzSupport.h"
#include "fuzz/OggCallOracle.h"
#include "fuzz/OggMutator.h"
#include "platform/video/TheoraVideoManager.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Setup(argc, argv);
    plat::TheoraVideoManager::SetLogFunction([](std::string_view) {});
    if (!fuzz::WatchOggCalls())
        std::fputs("fuzz_theora: the Ogg reads tell no cost: the sanitizers are the only oracle\n", stderr);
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
    const std::string path = fuzz::WriteFile("clip.ogv", data, size);
    plat::TheoraVideoManager manager(1, plat::TheoraDecodeMode::Synchronous);
    // The last byte picks the output mode, so the alpha-mask path is reached as well.
    const auto mode = size > 0 && (data[size - 1] & 1) ? plat::TheoraOutputMode::BGRA : plat::TheoraOutputMode::BGRX;
    plat::TheoraVideoClip* clip = manager.CreateVideoClip(path, mode, 4);
    if (!clip)
        return 0;
    clip->SetAutoRestart(true);
    const int frames = clip->GetNumFrames();
    for (int step = 0; step < 24; ++step) {
        manager.DecodeAvailable();
        clip->Update(0.1);
        if (plat::TheoraVideoFrame* frame = clip->GetNextFrame())
            clip->ReleaseFrame(frame);
        if (step == 8)
            clip->SeekToFrame(frames / 2);
        if (step == 12)
            clip->SeekToFrame(frames + 1);
        if (step == 16)
            clip->Restart();
    }
    manager.DestroyVideoClip(clip);
    return 0;
}
