// Ogg Theora videos: opened by the video kit in its synchronous mode (the same decoding the
// worker threads run), decoded, played on a timer, seeked and restarted, in both output modes.
#include "fuzz/FuzzSupport.h"
#include "platform/video/TheoraVideoManager.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Setup(argc, argv);
    plat::TheoraVideoManager::SetLogFunction([](std::string_view) {});
    return 0;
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
    for (int step = 0; step < 24; ++step) {
        manager.DecodeAvailable();
        clip->Update(0.1);
        if (plat::TheoraVideoFrame* frame = clip->GetNextFrame())
            clip->ReleaseFrame(frame);
        if (step == 8)
            clip->SeekToFrame(clip->GetNumFrames() / 2);
        if (step == 16)
            clip->Restart();
    }
    manager.DestroyVideoClip(clip);
    return 0;
}
