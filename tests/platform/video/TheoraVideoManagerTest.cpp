/*
 * Tests the video manager with several clips at once: threaded decoding against synchronous
 * decoding, clips closed while workers are busy, log lines and worker counts. For the comparison,
 * PlayBoth opens two clips on one manager and calls PlayClip on them in turn, at most one frame
 * per call, recording each frame's number and pixel hash. The synchronous run gives the expected
 * list, which the threaded runs must match step for step. Clips belong to their manager, so a clip
 * pointer is good only until DestroyVideoClip or the manager's end.
 */
#include "VideoTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>

using plat::TheoraDecodeMode;
using plat::TheoraOutputMode;
using plat::TheoraVideoClip;
using plat::TheoraVideoFrame;
using plat::TheoraVideoManager;
using testsupport::TheoraClipSpec;

namespace {

// The left 40 columns carry the frame's colour and the rest a pattern that changes with the frame
// number, so a wrong frame shows up in the hash.
TheoraClipSpec GrainClip()
{
    TheoraClipSpec s;
    s.width = 160;
    s.height = 96;
    s.frames = 36;
    s.keyframeInterval = 8;
    s.pixel = [](int f, int x, int y) {
        return x < 40 ? testsupport::FrameColour(f) : testsupport::Rgb{(x * 13 + f * 7) & 255, (y * 5 + x) & 255, (f * 29) & 255};
    };
    return s;
}

// Differs from GrainClip in size, length, chroma format and picture offset, so that mixing up the
// state of the two clips would show.
TheoraClipSpec MaskClip()
{
    TheoraClipSpec s;
    s.width = 40;
    s.height = 30;
    s.picX = 3;
    s.picY = 1;
    s.frames = 20;
    s.format = TH_PF_444;
    s.mask = [](int f, int x, int y) { return (x * 9 + y * 3 + f * 17) & 255; };
    return s;
}

struct Played {
    std::vector<std::pair<int, uint64_t>> frames; // number and pixel hash
};

// Plays a clip to its end, seeking back to frame 5 after frame 12, taking each frame as soon as
// the manager has it ready. waitReady decodes (synchronous) or waits for the workers.
void PlayClip(TheoraVideoClip* clip, Played& out, const std::function<void()>& waitReady, bool& sought)
{
    TheoraVideoFrame* f = nullptr;
    // If no frame arrives, this call gives up after 30 seconds, and the missing frame shows in the
    // count instead of the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(f = clip->GetNextFrame())) {
        if (clip->IsDone() || std::chrono::steady_clock::now() > deadline)
            return;
        waitReady();
    }
    // Number and hash are read before ReleaseFrame, since the frame's memory can be filled again
    // after it.
    out.frames.emplace_back(f->GetFrameNumber(), videotest::Hash(*f));
    const int n = f->GetFrameNumber();
    clip->ReleaseFrame(f);
    // Frame 12 comes a second time after the seek to 5; without sought the clip would jump back
    // forever. No Update follows the seek, as the seek itself sets the timer.
    if (n == 12 && !sought) {
        sought = true;
        clip->SeekToFrame(5);
    } else {
        clip->Update(1.0 / clip->GetFPS());
    }
}

std::vector<Played> PlayBoth(TheoraVideoManager& manager, const std::string& grain, const std::string& mask)
{
    TheoraVideoClip* clips[2] = {manager.CreateVideoClip(grain, TheoraOutputMode::BGRX),
        manager.CreateVideoClip(mask, TheoraOutputMode::BGRA)};
    std::vector<Played> played(2);
    // Not an ASSERT, because that returns without a value and would not compile in a function that
    // returns one. On failure the caller gets two empty lists.
    EXPECT_TRUE(clips[0] && clips[1]);
    if (!clips[0] || !clips[1])
        return played;
    const bool synchronous = manager.GetDecodeMode() == TheoraDecodeMode::Synchronous;
    auto waitReady = [&] {
        if (synchronous)
            manager.DecodeAvailable();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    bool sought[2] = {false, false};
    // Taking turns keeps both clips in need of decoding at the same time. The longer one needs 44
    // steps, so 200 only bounds the loop when a clip never gets done.
    for (int step = 0; step < 200 && !(clips[0]->IsDone() && clips[1]->IsDone()); ++step)
        for (int c = 0; c < 2; ++c)
            if (!clips[c]->IsDone())
                PlayClip(clips[c], played[static_cast<size_t>(c)], waitReady, sought[c]);
    if (synchronous)
        manager.DecodeAvailable(); // let the ends be seen
    return played;
}

class ThreadedDecoding : public ::testing::TestWithParam<int> {};

TEST_P(ThreadedDecoding, DeliversTheFramesTheSynchronousModeDoes)
{
    TempDir dir;
    const std::string grain = dir.Write("grain.ogv", testsupport::MakeTheoraClip(GrainClip()));
    const std::string mask = dir.Write("mask.ogv", testsupport::MakeTheoraClip(MaskClip()));

    TheoraVideoManager sync(1, TheoraDecodeMode::Synchronous);
    const std::vector<Played> expected = PlayBoth(sync, grain, mask);
    // Frames 0 to 12 make 13 before the seek. After it, 5 to 35 are 31 frames of the first clip
    // and 5 to 19 are 15 of the second.
    ASSERT_EQ(expected[0].frames.size(), 13u + 31u);
    ASSERT_EQ(expected[1].frames.size(), 13u + 15u);

    TheoraVideoManager threaded(GetParam());
    EXPECT_EQ(threaded.GetNumWorkerThreads(), GetParam());
    const std::vector<Played> got = PlayBoth(threaded, grain, mask);
    for (size_t c = 0; c < 2; ++c) {
        // Has to stop the test on a mismatch, because the loop below uses got's length to index
        // expected.
        ASSERT_EQ(got[c].frames.size(), expected[c].frames.size()) << "clip " << c;
        for (size_t i = 0; i < got[c].frames.size(); ++i) {
            EXPECT_EQ(got[c].frames[i].first, expected[c].frames[i].first) << "clip " << c << " step " << i;
            EXPECT_EQ(got[c].frames[i].second, expected[c].frames[i].second) << "clip " << c << " step " << i;
        }
    }
}

// One worker has to share itself between the two clips; three are more than there are clips.
INSTANTIATE_TEST_SUITE_P(Workers, ThreadedDecoding, ::testing::Values(1, 3));

TEST(VideoManager, ClipsComeAndGoWhileWorkersDecode)
{
    TempDir dir;
    TheoraClipSpec spec = GrainClip();
    spec.frames = 24;
    const std::string path = dir.Write("grain.ogv", testsupport::MakeTheoraClip(spec));
    auto manager = std::make_unique<TheoraVideoManager>(2);
    for (int round = 0; round < 12; ++round) {
        TheoraVideoClip* a = manager->CreateVideoClip(path, TheoraOutputMode::BGRX);
        TheoraVideoClip* b = manager->CreateVideoClip(path, TheoraOutputMode::BGRA, 3);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(b->GetQueueSize(), 3);
        a->SetAutoRestart(true);
        a->SeekToFrame(round);
        b->Update(0.3);
        if (TheoraVideoFrame* f = a->GetNextFrame())
            a->ReleaseFrame(f);
        // Odd rounds give the workers time to get into decoding, while even rounds destroy a clip
        // almost at once.
        if (round % 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Rounds 0, 3, 6 and 9 close b first, the others a.
        manager->DestroyVideoClip(round % 3 ? a : b);
        manager->DestroyVideoClip(round % 3 ? a : b); // a second time: ignored
        EXPECT_EQ(manager->GetNumClips(), 1);
        manager->DestroyVideoClip(round % 3 ? b : a);
    }
    // The manager goes away with clips still open and decoding.
    manager->CreateVideoClip(path, TheoraOutputMode::BGRX)->SetAutoRestart(true);
    manager->CreateVideoClip(path, TheoraOutputMode::BGRX);
    EXPECT_EQ(manager->GetNumClips(), 2);
    manager.reset();
}

TEST(VideoManager, LogsEveryClipItOpensAndDestroys)
{
    TempDir dir;
    const std::string path = dir.Write("a.ogv", testsupport::MakeTheoraClip(GrainClip()));
    std::vector<std::string> log;
    // The function is set for the class, not for one manager, and holds log by reference, so it
    // has to be cleared before log goes out of scope.
    TheoraVideoManager::SetLogFunction([&](std::string_view line) { log.emplace_back(line); });
    {
        TheoraVideoManager manager(1, TheoraDecodeMode::Synchronous);
        manager.DestroyVideoClip(manager.CreateVideoClip(path, TheoraOutputMode::BGRX));
        manager.CreateVideoClip(path, TheoraOutputMode::BGRX); // destroyed with the manager
    }
    // Comes after the inner scope, so that the manager's destructor can still log the clip it
    // destroys.
    TheoraVideoManager::SetLogFunction(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"Creating video from data source: " + path,
                       "Destroying video clip: " + path, "Creating video from data source: " + path,
                       "Destroying video clip: " + path}));
}

TEST(VideoManager, WorkerCountAndModes)
{
    // Asking for 0 workers still gives one, while the synchronous manager below has none although
    // 4 are asked for.
    EXPECT_EQ(TheoraVideoManager(0).GetNumWorkerThreads(), 1);
    EXPECT_EQ(TheoraVideoManager(2).GetNumWorkerThreads(), 2);
    TheoraVideoManager sync(4, TheoraDecodeMode::Synchronous);
    EXPECT_EQ(sync.GetNumWorkerThreads(), 0);
    EXPECT_EQ(sync.DecodeAvailable(), 0); // no clips, nothing to do
    TheoraVideoManager threaded(1);
    EXPECT_EQ(threaded.DecodeAvailable(), 0);
}

} // namespace
