/*
 * Plays short Theora clips made by the test through cLibtheoraPlayer and checks timing, looping,
 * alpha, loading and the shared manager. Each frame's colour encodes its number, so CodeAt tells
 * from the texture which frame is really shown, next to what GetFrameNumber claims. The clock is
 * fake and decoding is synchronous except in one test, so a step of 1/25 s moves a clip of 25
 * frames a second by exactly one frame. A player must be loaded before it plays, and Play shows
 * frame 0 without waiting for an update.
 */
#include "VideoPlayerTestSupport.h"

#include <chrono>
#include <ostream>
#include <thread>
#include <vector>

using testsupport::FrameColour;
using testsupport::Rgb;
using testsupport::TheoraClipSpec;
using namespace videoplayertest;

namespace {

struct SizeCase {
    int width, height;
    int textureWidth, textureHeight;
};

// Lets gtest print the case as text when a test fails, instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const SizeCase& c)
{
    return os << c.width << "x" << c.height;
}

class FrameTextureSize : public VideoPlayerTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(FrameTextureSize, SidesRaisedToPowersOfTwoWithTheFrameTopLeft)
{
    const SizeCase c = GetParam();
    cTexture* texture = nullptr;
    cLibtheoraPlayer* player = LoadPlayer(WriteClip("c.ogv", Clip(c.width, c.height, 2)), false, &texture);
    ASSERT_NE(player, nullptr);
    // Each side goes up to the next power of two: 640 x 360 needs 1024 x 512, 100 x 30 needs 128 x
    // 32, and 32 x 32 stays as it is.
    EXPECT_EQ(texture->GetSize().x, c.textureWidth);
    EXPECT_EQ(texture->GetSize().y, c.textureHeight);
    EXPECT_EQ(player->GetFrameWidth(), c.width);
    EXPECT_EQ(player->GetFrameHeight(), c.height);

    // No clock step follows, so the checks below see what Play itself put into the texture.
    player->Play();
    const int w = c.width, h = c.height;
    // The four corners and the middle, to catch a frame that is shifted, flipped or cut.
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, h / 2}})
        EXPECT_EQ(CodeAt(*texture, x, y), 0) << x << "," << y;
    // The player writes the frame only; the rest stays as the texture was made: transparent.
    if (w < c.textureWidth) {
        EXPECT_EQ(texture->GetPixels().GetArgb(w, 0), 0u);
    }
    if (h < c.textureHeight) {
        EXPECT_EQ(texture->GetPixels().GetArgb(0, h), 0u);
    }
    // If either side has a margin, the texture's last corner lies outside the frame.
    if (w < c.textureWidth || h < c.textureHeight) {
        EXPECT_EQ(texture->GetPixels().GetArgb(c.textureWidth - 1, c.textureHeight - 1), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, FrameTextureSize,
                         ::testing::Values(SizeCase{640, 360, 1024, 512}, SizeCase{64, 48, 64, 64},
                                           SizeCase{100, 30, 128, 32}, SizeCase{32, 32, 32, 32}));

// Steps of the fake clock and the frame expected after the k-th one.
struct RateCase {
    const char* name;
    double step;
    float speed;
    // Doubled so that half a frame per step is still a whole number. With 1, the steps give frames
    // 0, 1, 1, 2, as the division rounds down.
    int framesPerStepTimesTwo; // expected frame = k x this / 2
};

std::ostream& operator<<(std::ostream& os, const RateCase& c)
{
    return os << c.name;
}

class FrameRate : public VideoPlayerTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(FrameRate, FramesArriveInOrderAtTheClipsRate)
{
    const RateCase c = GetParam();
    cTexture* texture = nullptr;
    cLibtheoraPlayer* player = LoadPlayer(WriteClip("c.ogv", Clip(48, 32, 40)), false, &texture);
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(player->GetDuration(), 40.0f / 25.0f);
    player->SetSpeed(c.speed);
    player->Play();
    EXPECT_EQ(player->GetFrameNumber(), 0);
    EXPECT_EQ(CodeAt(*texture, 10, 10), 0);
    // Runs until the expected frame would pass the end of the 40-frame clip. At three frames a
    // step the last one checked is 39, on step 13.
    for (int k = 1;; ++k) {
        const int expected = k * c.framesPerStepTimesTwo / 2;
        if (expected >= 40)
            break;
        Step(*player, c.step);
        ASSERT_EQ(player->GetFrameNumber(), expected) << "step " << k;
        // The number alone could advance without a new picture, so the texture is compared too.
        ASSERT_EQ(CodeAt(*texture, 10, 10), expected) << "step " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, FrameRate,
                         ::testing::Values(RateCase{"OneFramePerUpdate", 1.0 / 25, 1.0f, 2},
                                           RateCase{"TwoUpdatesPerFrame", 1.0 / 50, 1.0f, 1},
                                           RateCase{"ThreeFramesPerUpdate", 3.0 / 25, 1.0f, 6},
                                           RateCase{"DoubleSpeed", 1.0 / 25, 2.0f, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoPlayerTest, GamePauseHoldsThePicture)
{
    cLibtheoraPlayer* player = LoadPlayer(WriteClip("c.ogv", Clip(48, 32, 20)), false);
    ASSERT_NE(player, nullptr);
    player->Play();
    Step(*player, 0.2); // frame 5
    // Freezes the timers of group 0, from which the player takes its time.
    cTimer::SetChannelFrozen(true, 0, 0, 0);
    Step(*player, 0.2);
    EXPECT_EQ(player->GetFrameNumber(), 5);
    cTimer::SetChannelFrozen(false, 0, 0, 0);
    Step(*player, 0.04);
    // The 0.2 s spent frozen are not made up: 0.04 s lead to frame 6, not 11.
    EXPECT_EQ(player->GetFrameNumber(), 6);
}

struct LoopCase {
    // Both ends belong to the range, and the last frame is shown before the jump.
    int first, last;
};

std::ostream& operator<<(std::ostream& os, const LoopCase& c)
{
    return os << "(" << c.first << "," << c.last << ")";
}

class LoopRange : public VideoPlayerTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopRange, ReachingTheLastFrameJumpsBackToTheFirst)
{
    const LoopCase c = GetParam();
    cTexture* texture = nullptr;
    cLibtheoraPlayer* player = LoadPlayer(WriteClip("c.ogv", Clip(48, 32, 60)), false, &texture);
    ASSERT_NE(player, nullptr);
    player->SetLoopRange(c.first, c.last);
    player->Play();

    int jumps = 0;
    int previous = player->GetFrameNumber();
    for (int k = 0; k < 150; ++k) {
        Step(*player, 1.0 / 25);
        const int shown = player->GetFrameNumber();
        ASSERT_EQ(CodeAt(*texture, 10, 10), shown) << "update " << k;
        ASSERT_LE(shown, c.last) << "update " << k;
        // The branch goes by the frame shown before this update, so the last frame must have been
        // on screen before a jump is accepted.
        if (previous == c.last) {
            // Back at the range's start (the seek lands one frame in, as a frame's time passed).
            ASSERT_GE(shown, c.first);
            ASSERT_LE(shown, c.first + 1);
            ++jumps;
        } else {
            // Outside a jump no frame may be skipped or repeated.
            ASSERT_EQ(shown, previous + 1) << "update " << k;
        }
        previous = shown;
    }
    // Frames 10 to 50 are 41 frames, so 150 updates must bring at least 3 jumps. Frames 0 to 20
    // are 21 and must bring at least 7.
    EXPECT_GE(jumps, 150 / (c.last - c.first + 1));
}

INSTANTIATE_TEST_SUITE_P(Ranges, LoopRange, ::testing::Values(LoopCase{10, 50}, LoopCase{0, 20}));

// A dialogue's "loop" without frames gives the range (0, 0): the whole clip repeats, whether the
// loop is set before the clip starts or right after a restart.
TEST_F(VideoPlayerTest, ALoopWithoutRangeRepeatsTheWholeClip)
{
    // The order of the two calls differs between the rounds. Restart also starts the playback, so
    // that branch needs no Play.
    for (bool afterRestart : {false, true}) {
        SCOPED_TRACE(afterRestart ? "set after the restart" : "set before playing");
        cTexture* texture = nullptr;
        cLibtheoraPlayer* player = LoadPlayer(WriteClip("w.ogv", Clip(48, 32, 25)), false, &texture);
        ASSERT_NE(player, nullptr);
        if (afterRestart) {
            player->Restart();
            player->SetLoopRange(0, 0);
        } else {
            player->SetLoopRange(0, 0);
            player->Play();
        }
        int wraps = 0;
        int previous = player->GetFrameNumber();
        // Five seconds of updates for a clip that lasts one second.
        for (int k = 0; k < 5 * 60; ++k) {
            Step(*player, 1.0 / 60);
            const int shown = player->GetFrameNumber();
            // The frame number can only fall when the clip starts over.
            wraps += shown < previous;
            previous = shown;
        }
        // About five passes fit in. Four are enough, so the exact moment of the last wrap does not
        // matter.
        EXPECT_GE(wraps, 4);
        EXPECT_FALSE(player->IsDone());
        // Released before the next round writes the same file name again.
        resourceManager::Instance().Release(player);
    }
}

TEST_F(VideoPlayerTest, WithoutAutoRestartTheClipEndsOnItsLastFrame)
{
    cTexture* texture = nullptr;
    cLibtheoraPlayer* player = LoadPlayer(WriteClip("c.ogv", Clip(48, 32, 10)), false, &texture);
    ASSERT_NE(player, nullptr);
    player->Play();
    int k = 0;
    // The limit of 30 ends the loop if the clip never finishes.
    for (; k < 30 && !player->IsDone(); ++k) {
        EXPECT_LT(player->GetProgress(), 1.0f);
        Step(*player, 1.0 / 25);
    }
    ASSERT_TRUE(player->IsDone());
    EXPECT_GE(k, 9); // not before the last frame had its time
    EXPECT_EQ(player->GetFrameNumber(), 9);
    EXPECT_FLOAT_EQ(player->GetProgress(), 1.0f);
    // Further updates must neither move on nor start the clip again.
    for (int i = 0; i < 10; ++i)
        Step(*player, 1.0 / 25);
    EXPECT_TRUE(player->IsDone());
    EXPECT_EQ(player->GetFrameNumber(), 9);
    EXPECT_EQ(CodeAt(*texture, 10, 10), 9);

    // Restart plays it again from the start.
    player->Restart();
    EXPECT_FALSE(player->IsDone());
    // Frame 0 is back in the texture without another update.
    EXPECT_EQ(CodeAt(*texture, 10, 10), 0);
}

TEST_F(VideoPlayerTest, WithAutoRestartTheClipWrapsAndIsNeverDone)
{
    cTexture* texture = nullptr;
    cLibtheoraPlayer* player = LoadPlayer(WriteClip("c.ogv", Clip(48, 32, 10)), false, &texture);
    ASSERT_NE(player, nullptr);
    player->SetAutoRestart(true);
    player->Play();
    std::vector<int> shown;
    for (int k = 0; k < 25; ++k) {
        Step(*player, 1.0 / 25);
        shown.push_back(CodeAt(*texture, 10, 10));
        EXPECT_FALSE(player->IsDone());
    }
    // Entry k is taken after k + 1 updates, so entry 8 is the last frame and entry 9 the first one
    // again. Ten updates later entry 19 repeats it, so a round takes exactly ten frames.
    EXPECT_EQ(shown[8], 9);
    EXPECT_EQ(shown[9], 0);
    EXPECT_EQ(shown[19], 0);
}

TEST_F(VideoPlayerTest, SideBySideMaskGivesTheTextureItsAlpha)
{
    TheoraClipSpec spec = Clip(64, 48, 3);
    // Three areas of the picture: the left half opaque, the upper right transparent, the lower
    // right half transparent.
    spec.mask = [](int, int x, int y) { return x < 32 ? 255 : (y < 24 ? 0 : 128); };
    const std::wstring path = WriteClip("masked.ogv", spec);

    cTexture* texture = nullptr;
    cLibtheoraPlayer* player = LoadPlayer(path, true, &texture);
    ASSERT_NE(player, nullptr);
    // The clip stores picture and mask next to each other, 128 pixels in all. With alpha only the
    // 64 of the picture count as the frame.
    EXPECT_EQ(player->GetFrameWidth(), 64);
    EXPECT_EQ(texture->GetSize().x, 64);
    player->Play();
    const plat::CpuImage& px = texture->GetPixels();
    // Theora is lossy, so the alpha may be off by up to 12. The points lie well inside their
    // areas, away from the edges where the error is largest.
    EXPECT_NEAR(Alpha(px.GetArgb(8, 8)), 255, 12);
    EXPECT_NEAR(Alpha(px.GetArgb(48, 8)), 0, 12);
    EXPECT_NEAR(Alpha(px.GetArgb(48, 40)), 128, 12);
    EXPECT_EQ(CodeAt(*texture, 8, 8), 0);
    EXPECT_EQ(CodeAt(*texture, 48, 40), 0); // straight alpha: the colour stays the picture's

    // Opened without alpha, the mask is just more picture and every pixel is opaque.
    cTexture* plain = nullptr;
    cLibtheoraPlayer* opaque = LoadPlayer(path, false, &plain);
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(opaque->GetFrameWidth(), 128);
    opaque->Play();
    EXPECT_EQ(Alpha(plain->GetPixels().GetArgb(48, 8)), 255);
    // Column 100 lies in the mask's half, which is now part of the picture.
    EXPECT_EQ(Alpha(plain->GetPixels().GetArgb(100, 8)), 255);
}

TEST_F(VideoPlayerTest, SeekIsRefusedBeforePlayAndStopRewindsAndHolds)
{
    cTexture* texture = nullptr;
    cLibtheoraPlayer* player = LoadPlayer(WriteClip("c.ogv", Clip(48, 32, 30)), false, &texture);
    ASSERT_NE(player, nullptr);
    // Before Play a seek is only reported. The picture still starts at frame 0 below.
    player->SeekToFrame(12);
    EXPECT_EQ(m_log.ErrorsFrom("cLibtheoraPlayer"), 1);
    player->Play();
    EXPECT_EQ(CodeAt(*texture, 10, 10), 0);

    player->SeekToFrame(12);
    // The seek needs an update to show its frame but no time, so the clock stands still and the
    // frame is exactly 12.
    Step(*player, 0.0);
    EXPECT_EQ(player->GetFrameNumber(), 12);
    EXPECT_EQ(CodeAt(*texture, 10, 10), 12);
    EXPECT_NEAR(player->GetTime(), 12.0f / 25.0f, 1e-4f);
    // Progress is the share of the 30 frames, 12 / 30 = 0.4, while the time is 12 / 25 = 0.48 s.
    EXPECT_NEAR(player->GetProgress(), 12.0f / 30.0f, 1e-4f);

    player->Stop();
    EXPECT_TRUE(player->IsPaused());
    EXPECT_EQ(player->GetFrameNumber(), 0);
    // The clock moves on by 0.4 s, but a stopped player stays at the start.
    Step(*player, 0.2);
    Step(*player, 0.2);
    EXPECT_EQ(CodeAt(*texture, 10, 10), 0);
    EXPECT_FLOAT_EQ(player->GetTime(), 0.0f);

    player->Play();
    // 0.08 s at 25 frames a second are two frames, counted from the start to which Stop went back.
    Step(*player, 0.08);
    EXPECT_EQ(player->GetFrameNumber(), 2);
    player->Pause();
    Step(*player, 0.2);
    EXPECT_EQ(player->GetFrameNumber(), 2);
    // Still the one error from the early seek: none of the later calls reported anything.
    EXPECT_EQ(m_log.ErrorsFrom("cLibtheoraPlayer"), 1);
}

TEST_F(VideoPlayerTest, TwoPlayersShareOneManagerWhichGoesWithTheLast)
{
    const std::wstring a = WriteClip("a.ogv", Clip(48, 32, 20));
    const std::wstring b = WriteClip("b.ogv", Clip(32, 32, 20));
    // The manager is made by the first load and not before.
    EXPECT_EQ(cLibtheoraPlayer::GetSharedManager(), nullptr);

    cTexture* textureB = nullptr;
    cLibtheoraPlayer* first = LoadPlayer(a, false);
    cLibtheoraPlayer* second = LoadPlayer(b, false, &textureB);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    plat::TheoraVideoManager* manager = cLibtheoraPlayer::GetSharedManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(cLibtheoraPlayer::GetManagerUserCount(), 2);
    EXPECT_EQ(manager->GetNumClips(), 2);

    first->Play();
    second->Play();
    // Released while it plays. Its clip leaves the manager, but the manager itself must stay for
    // the second player.
    resourceManager::Instance().Release(first);
    EXPECT_EQ(cLibtheoraPlayer::GetSharedManager(), manager);
    EXPECT_EQ(cLibtheoraPlayer::GetManagerUserCount(), 1);
    EXPECT_EQ(manager->GetNumClips(), 1);
    Step(*second, 0.12);
    // 0.12 s at 25 frames a second are three frames.
    EXPECT_EQ(CodeAt(*textureB, 5, 5), 3); // the other plays on

    resourceManager::Instance().Release(second);
    EXPECT_EQ(cLibtheoraPlayer::GetSharedManager(), nullptr);
    EXPECT_EQ(cLibtheoraPlayer::GetManagerUserCount(), 0);
}

TEST_F(VideoPlayerTest, ThreadedManagerTakesTheConfiguredWorkersAndDeliversTheFirstFrameAtLoad)
{
    SetTheoraDecodeMode(plat::TheoraDecodeMode::Threaded);
    // Zero workers are refused with an error.
    SetTheoraWorkerThreadCount(0);
    EXPECT_EQ(m_log.ErrorsFrom("cLibtheoraPlayer"), 1);
    // Has to come before the load, as the manager takes the count when it is made.
    SetTheoraWorkerThreadCount(3);
    const std::wstring path = WriteClip("a.ogv", Clip(48, 32, 20));
    // The load waits for the first frame in short sleeps, a second in all; here each sleep is
    // twenty times as long, so that a slow machine's busy workers bring the frame within it.
    struct LongSleeps {
        LongSleeps()
        {
            plat::SetSleepFunction([](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms) * 20); });
        }
        // The destructor puts the normal sleep back even when an ASSERT leaves the test early.
        ~LongSleeps() { plat::SetSleepFunction(nullptr); }
    } longSleeps;

    cTexture* texture = nullptr;
    cLibtheoraPlayer* player = LoadPlayer(path, false, &texture);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(cLibtheoraPlayer::GetSharedManager(), nullptr);
    EXPECT_EQ(cLibtheoraPlayer::GetSharedManager()->GetDecodeMode(), plat::TheoraDecodeMode::Threaded);
    EXPECT_EQ(cLibtheoraPlayer::GetSharedManager()->GetNumWorkerThreads(), 3);
    // Load waited for the first frame, so the first update shows it.
    player->Play();
    EXPECT_EQ(CodeAt(*texture, 10, 10), 0);
    // The last user goes, and the manager with its three workers goes too, so the next load has to
    // make a new one.
    resourceManager::Instance().Release(player);
    EXPECT_EQ(cLibtheoraPlayer::GetSharedManager(), nullptr);

    // The count went back to one with the manager it made.
    cLibtheoraPlayer* again = LoadPlayer(path, false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(cLibtheoraPlayer::GetSharedManager()->GetNumWorkerThreads(), 1);
}

struct BadLoad {
    const char* name;
    std::string bytes; // written as the file unless missing
    // When set, no file is written and the path leads nowhere.
    bool missing;
};

std::ostream& operator<<(std::ostream& os, const BadLoad& c)
{
    return os << c.name;
}

// Called while gtest builds its list of cases, when there is no fixture and no folder yet. It
// therefore returns bytes, which the test writes to a file later.
std::vector<BadLoad> BadLoads()
{
    const std::string clip = testsupport::MakeTheoraClip(Clip(48, 32, 5));
    return {
        {"Missing", "", true},
        {"Empty", "", false},
        {"NotOgg", std::string(4000, 'x'), false},
        {"HeaderCut", clip.substr(0, 60), false},
    };
}

class FailedLoad : public VideoPlayerTest, public ::testing::WithParamInterface<BadLoad> {};

TEST_P(FailedLoad, ReportsAndLeavesAPlayerThatDoesNothing)
{
    const BadLoad c = GetParam();
    const std::wstring path = c.missing ? Wide(m_dir / "nowhere.ogv") : WriteBytes("bad.ogv", c.bytes);
    cTexture* texture = resourceManager::Instance().CreateTexture();
    // Loaded by hand, because LoadPlayer releases a player that fails and this test goes on using
    // it.
    cLibtheoraPlayer* player = resourceManager::Instance().CreateVideo();
    EXPECT_FALSE(player->Load(path.c_str(), texture, false));
    EXPECT_GE(m_log.ErrorsFrom("cLibtheoraPlayer"), 1);
    EXPECT_FALSE(player->IsLoaded());
    // A player without a clip counts as finished with full progress, so waiting for its end is
    // over at once.
    EXPECT_TRUE(player->IsDone());
    EXPECT_EQ(player->GetDuration(), 0.0f);
    EXPECT_EQ(player->GetProgress(), 1.0f);
    // A failed player keeps no manager alive.
    EXPECT_EQ(cLibtheoraPlayer::GetSharedManager(), nullptr);
    // With no clip loaded, each of these calls must return without effect.
    player->Play();
    player->Update();
    player->Restart();
    player->SetLoopRange(0, 5);
    player->SeekToFrame(3);
    player->Stop();
    player->Update();
    // The target texture gets no picture from a load that failed.
    EXPECT_EQ(texture->GetD3DTexture(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, FailedLoad, ::testing::ValuesIn(BadLoads()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoPlayerTest, LoadRefusesAMissingTargetAndASecondClip)
{
    const std::wstring path = WriteClip("a.ogv", Clip(48, 32, 5));
    cLibtheoraPlayer* player = resourceManager::Instance().CreateVideo();
    EXPECT_FALSE(player->Load(path.c_str(), nullptr, false));
    // The shared null texture is refused like a null pointer and must not be given a picture.
    EXPECT_FALSE(player->Load(path.c_str(), &GetNullTexture(), false));
    EXPECT_EQ(GetNullTexture().GetD3DTexture(), 0u);
    EXPECT_FALSE(player->Load(nullptr, resourceManager::Instance().CreateTexture(), false));
    EXPECT_EQ(m_log.ErrorsFrom("cLibtheoraPlayer"), 3);

    cTexture* texture = resourceManager::Instance().CreateTexture();
    // The refusals leave the player empty and usable, so a proper load still succeeds.
    ASSERT_TRUE(player->Load(path.c_str(), texture, false));
    EXPECT_FALSE(player->Load(path.c_str(), texture, false));
    EXPECT_EQ(m_log.ErrorsFrom("cLibtheoraPlayer"), 4);
    // The refused second load neither counts as another user nor adds a clip.
    EXPECT_EQ(cLibtheoraPlayer::GetManagerUserCount(), 1);
    EXPECT_EQ(cLibtheoraPlayer::GetSharedManager()->GetNumClips(), 1);
}

TEST_F(VideoPlayerTest, PathsResolveWithoutRegardToCaseAndSeparator)
{
    const std::wstring path = WriteClip("Video/Clip.ogv", Clip(48, 32, 5));
    std::wstring spelled = path;
    // The last match is taken, so a temporary folder with a similar name would not be changed.
    const size_t at = spelled.rfind(L"Video/Clip.ogv");
    // "Video/Clip.ogv" has 14 characters, and the replacement differs from it only in case and in
    // the separator.
    spelled.replace(at, 14, L"VIDEO\\clip.OGV");
    cLibtheoraPlayer* player = LoadPlayer(spelled, false);
    ASSERT_NE(player, nullptr);
    // The player keeps the path as it was given, not the spelling found on the disk.
    EXPECT_EQ(player->GetPath(), spelled);
}

} // namespace
